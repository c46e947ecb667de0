/*
 * Turns the frame's keys into cursor moves, focus moves and taps. Each update lets the pointer
 * clear the cursor and focus, drops a focus that can no longer be reached, passes the keys to the
 * board's handler or the panel's, and lays out the rings. Both handlers press through release_at,
 * which adds an ended touch to the input snapshot, so update has to run before whatever reads that
 * snapshot. The cursor's cell outlives its hiding, so it comes back where it was.
 */
#include "board/keyboard_play.h"

#include <algorithm>
#include <optional>

#include "board/board_geometry.h"
#include "board/game_manager.h"
#include "board/tile.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui_focus.h"
#include "engine/ui_router.h"

namespace tq {

namespace {

Vec2 centre_of(const PixelRect& r) {
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

bool is_arrow(Key k) {
    return k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down;
}

// Shows or hides a ring and lays it round a rect; true if anything moved.
bool show_ring(Object* ring, const PixelRect* around, float radius, const Camera& cam,
               float thickness, float gap) {
    if (!ring) return false;
    bool moved = false;
    // A null rect means hide. The active flag is touched when it differs, so a ring that stays as
    // it was does not count as moved.
    if (ring->active_self() != (around != nullptr)) {
        ring->set_active(around != nullptr);
        moved = true;
    }
    if (!around) return moved;
    // place_ring overwrites the position and the image, so both are copied first for the
    // comparison. A ring that had no image counts as reshaped.
    const Vec3 was = ring->local_position;
    const std::optional<Image> was_image =
        ring->image ? std::optional<Image>(*ring->image) : std::nullopt;
    place_ring(*ring, *around, radius, cam, thickness, gap);
    const bool reshaped = !was_image || was_image->size.x != ring->image->size.x ||
                          was_image->size.y != ring->image->size.y ||
                          was_image->corner != ring->image->corner;
    return moved || reshaped || was.x != ring->local_position.x || was.y != ring->local_position.y;
}

}  // namespace

std::optional<Grid::Cell> KeyboardPlay::cursor() const {
    // A focused control hides the cell's cursor without clearing cursor_shown_, so the two rings
    // do not show together.
    if (!cursor_shown_ || !board_has_keys() || focus_) return std::nullopt;
    // Grid::Cell takes the row first, unlike rules::Cell.
    return Grid::Cell{row_, column_};
}

// Follows Grid::instance and game unchecked, so callers test both first. The rect is one pitch
// wide and high, centred on the cell.
PixelRect KeyboardPlay::cell_rect(int column, int row) const {
    const BoardGeometry geo = BoardGeometry::of(*Grid::instance, game->scale);
    const Camera& cam = engine().camera();
    const Vec2 c = cam.world_to_screen(geo.cell_centre(column, row));
    const float ppu = cam.pixels_per_unit();
    const float w = geo.pitch_x * geo.scale * ppu, h = geo.pitch_y * geo.scale * ppu;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

// The board takes keys while play is on and nothing covers it (an open
// panel's backdrop would take a release at its centre).
bool KeyboardPlay::board_has_keys() const {
    const Scene* s = object().scene();
    if (!game || !Grid::instance || !s || game->state != GameManager::State::Playing) return false;
    const Grid& g = *Grid::instance;
    // One cell near the middle stands for the whole board: column 3, row 4 on a 6 by 8 grid.
    const PixelRect board = cell_rect(g.COLUMNS / 2, g.ROWS / 2);
    return ui_target_at(*s, engine().camera(), centre_of(board)) == nullptr;
}

void KeyboardPlay::release_at(Vec2 point) {
    InputSnapshot& in = engine().input();
    // This also refuses a second key press in the same frame, since the first one already left a
    // touch here.
    if (!in.touches.empty() || in.mouse_released) return;  // a finger or the mouse got there first
    in.touches.push_back({kKeyTouch, point, TouchPhase::Ended});
}

void KeyboardPlay::board_keys() {
    const Grid& g = *Grid::instance;
    const std::vector<Button*> reach = reachable_buttons(*object().scene(), engine().camera());
    for (Key k : engine().input().keys) {
        if (is_arrow(k)) {
            focus_ = nullptr;
            // The first arrow places the cursor mid-board without stepping, and an arrow on a
            // hidden cursor just shows it. From column 3, Left pressed twice on a fresh cursor
            // therefore ends at column 2.
            if (!placed_) {
                column_ = g.COLUMNS / 2;
                row_ = g.ROWS / 2;
                placed_ = true;
            } else if (cursor_shown_) {
                column_ += k == Key::Left ? -1 : k == Key::Right ? 1 : 0;
                row_ += k == Key::Up ? -1 : k == Key::Down ? 1 : 0;
            }
            // At an edge the cursor stays put rather than wrapping: Left in column 0 gives -1,
            // clamped back to 0.
            column_ = std::clamp(column_, 0, g.COLUMNS - 1);
            row_ = std::clamp(row_, 0, g.ROWS - 1);
            cursor_shown_ = true;
        } else if (k == Key::Tab) {
            focus_ = next_focus(reach, focus_, k, engine().camera());
        } else if (k == Key::Return || k == Key::Space) {
            if (focus_) {
                // A focused control takes Enter ahead of the cell cursor. After a release the
                // frame's remaining keys are dropped.
                release_at(centre_of(focus_->screen_rect(engine().camera())));
                return;
            }
            if (cursor_shown_ && placed_) {
                release_at(centre_of(cell_rect(column_, row_)));
                return;
            }
            // The first Enter only shows where the cursor is.
            if (!placed_) {
                column_ = g.COLUMNS / 2;
                row_ = g.ROWS / 2;
                placed_ = true;
            }
            cursor_shown_ = true;
        }
    }
}

void KeyboardPlay::panel_keys() {
    const Camera& cam = engine().camera();
    const std::vector<Button*> reach = reachable_buttons(*object().scene(), cam);
    for (Key k : engine().input().keys) {
        if (is_arrow(k) || k == Key::Tab) {
            focus_ = next_focus(reach, focus_, k, cam);
        } else if (k == Key::Return || k == Key::Space) {
            // With nothing in focus, Enter picks a control as Tab would and presses nothing. The
            // loop goes on, so a second Enter in the same frame can press it.
            if (!focus_) {
                focus_ = next_focus(reach, nullptr, Key::Tab, cam);
                continue;
            }
            release_at(centre_of(focus_->screen_rect(cam)));
            return;
        }
    }
}

void KeyboardPlay::show_rings() {
    const Camera& cam = engine().camera();
    const std::optional<Grid::Cell> cell = cursor();
    const PixelRect cell_box = cell ? cell_rect(cell->column, cell->row) : PixelRect{};
    const PixelRect focus_box = focus_ ? focus_->screen_rect(cam) : PixelRect{};
    // The cell's ring follows its tile's rounded face, the focus ring the control's corners.
    float cell_radius = 0;
    if (cell)
        if (const Tile* t = Grid::instance->tile_at(cell->column, cell->row);
            t && t->tile_bg && t->tile_bg->sprite) {
            // The face's corners, carried out to the cell's edge about the same centres.
            const Vec2 face = t->tile_bg->sprite_world_size();
            const float face_side = std::min(face.x, face.y) * cam.pixels_per_unit();
            // For a 100-pixel face with corner 0.2 in a 120-pixel cell, the radius is 20 + 10 =
            // 30. A face larger than its cell adds nothing.
            cell_radius = std::clamp(t->tile_bg->sprite->corner, 0.0f, 0.5f) * face_side +
                          std::max(std::min(cell_box.w, cell_box.h) - face_side, 0.0f) * 0.5f;
        }
    bool moved = show_ring(cursor_ring, cell ? &cell_box : nullptr, cell_radius, cam,
                           ring_thickness, cursor_gap);
    // show_ring comes before the `||` so that the focus ring is laid out even when the cursor ring
    // has already moved.
    moved = show_ring(focus_ring, focus_ ? &focus_box : nullptr,
                      focus_ ? corner_radius(*focus_, cam) : 0, cam, ring_thickness, focus_gap) ||
            moved;
    if (moved) engine().mark_changed();
}

void KeyboardPlay::update() {
    const Scene* s = object().scene();
    if (!game || !Grid::instance || !s) return;
    const InputSnapshot& in = engine().input();
    // The pointer wins over the keyboard: keys that arrive in the same frame are ignored below.
    if (in.pointer_used()) {
        cursor_shown_ = false;
        focus_ = nullptr;
    }
    // A control that went away, or that a panel now covers, loses the focus.
    if (focus_) {
        // The focus is looked up by address before anything follows the pointer, so a button
        // missing from the list is dropped unused.
        const std::vector<Button*> reach = reachable_buttons(*s, engine().camera());
        if (std::find(reach.begin(), reach.end(), focus_) == reach.end()) focus_ = nullptr;
    }
    if (!in.keys.empty() && !in.pointer_used()) {
        if (board_has_keys()) {
            board_keys();
        } else {
            // With the cursor hidden here, the first arrow after the panel closes shows it again
            // instead of moving it.
            cursor_shown_ = false;
            panel_keys();
        }
    }
    // Runs without keys too, because the camera, the tiles or the game's state may have changed
    // under the rings.
    show_rings();
}

}  // namespace tq
