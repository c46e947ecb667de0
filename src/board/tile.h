// One board tile: its cell, its number and its look. Created once per cell
// and reused for the whole life of the scene.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"

namespace tq {

class Grid;

// What a cell may hold: a finite number of at least 2, the smallest the game makes. A
// number that is not a power of two is still shown and merged as it stands.
inline bool is_tile_number(double v) {
    return v >= 2 && v <= std::numeric_limits<double>::max();
}

class Tile : public Component {
  public:
    void awake() override;

    void SetTilePosition(Grid* grid, int column, int row);
    // Every change of number goes through here: the records it sets are
    // stored and raised as board events (Grid::events), then it restyles.
    void SetTileData(double c);
    void IncreaseTile();
    // The face's colour, the outline and the preview's text as the settings
    // want them (high contrast or not), for the number the tile holds.
    void restyle();
    // Whether the player's settings ask for high contrast; the scene sets it
    // (no answer: the usual look).
    static inline bool (*high_contrast_look)() = nullptr;
    std::string ChangeNumber(double amount) const;
    // The score weight of this tile's number.
    int64_t get_value() const;
    void Select(bool value);
    // Falls to this tile's row; a hidden tile comes back with a refill number.
    void UpdateData();

    bool shown() const { return object().active_self(); }
    // The face's colour as drawn, for the burst of a tile that goes; white
    // for a tile built without a face.
    Color face_colour() const;

    Object* tile_bg = nullptr;
    int row = 0;
    int column = 0;
    bool selected = false;
    double number_value = 0;
    Object* spriteRenderer = nullptr;  // the coloured face
    Object* text = nullptr;
    Object* preview_text = nullptr;
    static float size_x, size_y;
    Object* close_go = nullptr;
    Object* outline = nullptr;  // shown in high contrast: a light ring around the face
    Object* tileBg_SR = nullptr;
    float default_scale = 1;
    int group_id = -1;  // the preview's: the reading index of the first cell of its group

  private:
    Vec3 tilePosition;
    Color preview_colour_{1, 1, 1, 1};  // as built; opaque in high contrast
    Grid* grid = nullptr;
};

}  // namespace tq
