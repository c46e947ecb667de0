/*
 * Makes tile copies that fly to a target and are then pooled for reuse. CreateFakeTile raises the
 * Grid's total_count_fake_tile and the end of go_to_target lowers it, so a copy counts until it
 * has been sent and has arrived. Copies wait in the pool inactive, oldest first.
 */
#include "effects/fake_tile.h"

#include "board/grid.h"
#include "board/notation.h"
#include "board/tile_colour.h"

namespace tq {

std::vector<FakeTile*> FakeTile::tile_pools;
int FakeTile::created_since_load = 0;

void FakeTile::awake() {
    // Only x is read: the later scale tweens take this one number as their target.
    if (tile_bg) default_scale = tile_bg->local_scale.x;
}

void FakeTile::Initialize() {
    tile_pools = {};
    created_since_load = 0;
}

FakeTile* FakeTile::CreateFakeTile(double number_value, Vec3 position) {
    Grid* g = Grid::instance;
    // Reused copies count here too, unlike in created_since_load; Grid::instance must already
    // exist.
    g->total_count_fake_tile += 1;
    FakeTile* copy;
    if (tile_pools.empty()) {
        Object& o = g->object().scene()->instantiate(g->fake_tile_template, g->fake_tiles_parent);
        copy = o.get<FakeTile>();
        ++created_since_load;
        copy->SetTileData(number_value);
        copy->SetTilePosition(position);
    } else {
        copy = tile_pools.front();
        tile_pools.erase(tile_pools.begin());
        // Number and place are set while the copy is still inactive, so those of its last flight
        // do not show.
        copy->SetTileData(number_value);
        copy->SetTilePosition(position);
        copy->object().set_active(true);
    }
    return copy;
}

void FakeTile::SetTileData(double c) {
    number_value = c;
    if (text && text->text) text->text->value = ChangeNumber(c);
    if (spriteRenderer && spriteRenderer->sprite) spriteRenderer->sprite->color = tile_colour(c);
    if (tile_bg) engine().tweens().scale(*tile_bg, default_scale, 0.2f);
}

// Same steps as SetTileData, but on text_ui and image.
void FakeTile::SetTileData_UI(double c) {
    number_value = c;
    if (text_ui && text_ui->text) text_ui->text->value = ChangeNumber(c);
    if (image && image->image) image->image->color = tile_colour(c);
    if (tile_bg) engine().tweens().scale(*tile_bg, default_scale, 0.2f);
}

std::string FakeTile::ChangeNumber(double amount) const {
    return tq::ChangeNumber(amount);
}

void FakeTile::SetTilePosition(Vec3 position) {
    object().set_world_position(position);
}

void FakeTile::go_to_target(Vec3 target) {
    engine().tweens().move(object(), target, 0.3f).set_ease(Ease::InBack).on_complete([this] {
        tile_pools.push_back(this);
        object().set_active(false);
        if (Grid::instance) Grid::instance->total_count_fake_tile -= 1;
    });
}

}  // namespace tq
