// A flying copy of a tile: merges send one per member into the tapped tile.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace tq {

class FakeTile : public Component {
  public:
    void awake() override;

    static void Initialize();
    static FakeTile* CreateFakeTile(double number_value, Vec3 position);
    void SetTileData(double c);
    void SetTileData_UI(double c);
    std::string ChangeNumber(double amount) const;
    void SetTilePosition(Vec3 position);
    void go_to_target(Vec3 target);

    static std::vector<FakeTile*> tile_pools;  // idle copies, oldest first
    static int created_since_load;             // copies made since the scene loaded
    Object* tile_bg = nullptr;
    double number_value = 0;
    Object* spriteRenderer = nullptr;
    Object* image = nullptr;
    Object* text = nullptr;
    Object* text_ui = nullptr;
    float default_scale = 1;
};

}  // namespace tq
