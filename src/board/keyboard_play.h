// Playing with the keyboard. On the board the arrows show a cursor and move
// it, and Enter or Space taps the cell under it; over a panel, Tab and the
// arrows move a focus ring between the controls and Enter presses. A tap or
// press is a release at the cell's or control's centre put into the frame's
// input, so the UI and the board's input controller take it exactly as a
// touch there: same gates, same sounds. The mouse or a finger hides both.
//
// Runs before the UI router and the input controller in the frame.
#pragma once

#include <optional>
#include <string>

#include "board/grid.h"
#include "engine/button.h"
#include "engine/object.h"

namespace tq {

class GameManager;

class KeyboardPlay : public Component {
  public:
    // The id of the touch a key press makes, apart from any finger's.
    static constexpr long long kKeyTouch = -2;

    KeyboardPlay() { wants_update = true; }
    void update() override;

    GameManager* game = nullptr;
    // The rings the scene draws: four bars each, on the canvas (see ui_focus.h).
    Object* cursor_ring = nullptr;
    Object* focus_ring = nullptr;
    float ring_thickness = 10;  // canvas units
    float cursor_gap = 4, focus_gap = 10;

    // The cell under the cursor while it shows.
    std::optional<Grid::Cell> cursor() const;
    // The control in focus, or null.
    const Button* focus() const { return focus_; }

  private:
    bool board_has_keys() const;
    void board_keys();
    void panel_keys();
    void release_at(Vec2 point);
    void show_rings();
    PixelRect cell_rect(int column, int row) const;

    int column_ = 0, row_ = 0;
    bool placed_ = false;  // the cursor has a cell of its own yet
    bool cursor_shown_ = false;
    Button* focus_ = nullptr;
};

}  // namespace tq
