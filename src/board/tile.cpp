/*
 * Places a tile, gives it its number and look, and lets it fall to its row. SetTileData stores new
 * records, raises the board events, then writes the text and restyles the face. UpdateData starts
 * a fall, and each landing counts the grid's total_count_tile down; the one that reaches zero runs
 * the after-landing actions. That count therefore has to match the falls started.
 */
#include "board/tile.h"

#include "board/board_geometry.h"
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/notation.h"
#include "board/rules/groups.h"
#include "board/tile_colour.h"

namespace tq {

float Tile::size_x = 1;
float Tile::size_y = 1;

namespace {
// Shared by every landing tween: the last tile down runs the after-landing actions.
void landing_callback() {
    Grid* g = Grid::instance;
    if (!g) return;
    g->total_count_tile -= 1;
    if (g->total_count_tile != 0 || g->updateOn) return;
    // Set before the actions run, because a landing that finds updateOn set runs nothing.
    g->updateOn = true;
    g->run_after_landing_actions();
}
}  // namespace

void Tile::awake() {
    // Select and SetTileData tween back to this built scale. While tileBg_SR is null,
    // SetTilePosition measures the background as 0 by 0.
    if (tile_bg) {
        default_scale = tile_bg->local_scale.x;
        tileBg_SR = tile_bg;
    }
    if (preview_text && preview_text->text) preview_colour_ = preview_text->text->color;
}

void Tile::SetTilePosition(Grid* g, int col, int r) {
    grid = g;
    const Vec2 bounds = tileBg_SR ? tileBg_SR->sprite_world_size() : Vec2{0, 0};
    // Static, so the size is shared by all tiles and the last one placed sets it.
    size_x = bounds.x + g->GRID_FAR_X;
    size_y = bounds.y + g->GRID_FAR_Y;
    row = r;
    column = col;
    // Placed before the board is scaled: unscaled board units.
    tilePosition = BoardGeometry::of(*g, 1).cell_centre(col, r, 25);
    object().set_world_position(tilePosition);
    Select(false);
}

void Tile::SetTileData(double c) {
    GameManager* gm = GameManager::instance;
    const BoardEvents* events = Grid::instance ? &Grid::instance->events : nullptr;
    SettingsStore& store = engine().store();
    // max_value is compared with the game manager's copy, highest_number with the store's. Both
    // tests are strict, so a tile that only equals a record raises no event.
    if (gm && gm->max_value < c) {
        store.set_float("max_value", c);
        gm->max_value = c;
        if (events) events->new_highest.raise(c);
    }
    // Unnarrowed: a number above 2^127 keeps its value across a relaunch.
    if (store.get_float("highest_number", 2) < c) {
        store.set_float("highest_number", c);
        if (events) events->new_record.raise(store.get_float("highest_number", 0));
    }
    const std::string shown = ChangeNumber(c);
    // Raised before number_value is assigned below; after IncreaseTile the field already holds the
    // doubled number.
    if (events) events->number_changed.raise(c);
    number_value = c;
    if (text && text->text) text->text->value = shown;
    restyle();
    if (tile_bg) engine().tweens().scale(*tile_bg, default_scale, 0.2f);
}

void Tile::restyle() {
    const bool high = high_contrast_look && high_contrast_look();
    if (spriteRenderer && spriteRenderer->sprite)
        spriteRenderer->sprite->color = tile_face_colour(number_value, high);
    if (outline) outline->set_active(high);
    if (preview_text && preview_text->text)
        preview_text->text->color = high ? Color{1, 1, 1, 1} : preview_colour_;
}

Color Tile::face_colour() const {
    return spriteRenderer && spriteRenderer->sprite ? spriteRenderer->sprite->color : Color{};
}

void Tile::IncreaseTile() {
    // Numbers stop at the largest a 64-bit float holds (2^1023 for powers of two):
    // doubling further would give infinity, which no tile, save or dump can use.
    number_value = rules::doubled(number_value);
    SetTileData(number_value);
}

std::string Tile::ChangeNumber(double amount) const {
    return tq::ChangeNumber(amount);
}

int64_t Tile::get_value() const {
    return score_weight(number_value);
}

void Tile::Select(bool value) {
    selected = value;
    if (tile_bg) engine().tweens().scale(*tile_bg, value ? 0.8f : default_scale, 0.2f);
}

void Tile::UpdateData() {
    // The refill number is set while the tile is still hidden; set_active(true) below would make
    // this test fail.
    if (!object().active_self()) SetTileData(Grid::instance->get_new_number_value());
    const float y = BoardGeometry::of(*grid, GameManager::instance->scale).row_y(row);
    // Only y changes in the fall, so the tile keeps the x and z it has now.
    const Vec3 here = object().world_position();
    engine()
        .tweens()
        .move(object(), {here.x, y, here.z}, 0.4f)
        .set_ease(Ease::OutBounce)
        .on_complete(landing_callback);
    object().set_active(true);
}

}  // namespace tq
