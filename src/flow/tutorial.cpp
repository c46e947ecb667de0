// The tutorial overlay's steps, and the board's check that starts it.
#include "flow/tutorial.h"

#include <cmath>

#include "board/grid.h"
#include "board/tile.h"
#include "flow/panel_stack.h"

namespace tq {

namespace {

// The prepared cells of the first step, (column, row) with row 0 at the top.
struct Prepared {
    int column, row;
    double number;
};
constexpr Prepared kPrepared[] = {
    {2, 3, 2}, {2, 4, 2}, {2, 5, 8}, {3, 4, 2}, {3, 5, 2}, {3, 6, 4},
};
// The four 2s: one group, merged only through (3, 5).
constexpr Prepared kGroup[] = {{2, 3, 2}, {2, 4, 2}, {3, 4, 2}, {3, 5, 2}};
constexpr int kTapColumn = 3, kTapRow = 5;

void set_layer(Object* o, bool text, SortLayer layer) {
    if (!o) return;
    if (text && o->text) o->text->layer = layer;
    if (!text && o->sprite) o->sprite->layer = layer;
}

void set_tile_layers(Tile* t, SortLayer layer) {
    if (!t) return;
    set_layer(t->spriteRenderer, false, layer);
    set_layer(t->text, true, layer);
    set_layer(t->preview_text, true, layer);
}

void show(Object* o, bool shown) {
    if (o) o->set_active(shown);
}

}  // namespace

// --- the board's side

void Grid::start_tutorial_check() {
    isTutorial = engine().store().get_int("tutorial", 1) == 1;
    if (!isTutorial) return;
    Object& overlay = object().scene()->instantiate(tutorial_template, nullptr);
    tutorial_go = &overlay;
    overlay.set_active(true);
    // The overlay's boxes join the panel stack, so a panel opened later (the
    // menu, the exit panel) draws over them.
    Object* boxes = overlay.find_child("tutorial_canvas");
    if (PanelStack* stack = PanelStack::instance; stack && boxes) {
        boxes->set_parent_keep_world(&stack->object());
        boxes->canvas_root = false;
        boxes->local_position = {0, 0, 0};
        boxes->local_scale = {1, 1, 1};
        stack->add(PanelId::Tutorial, {boxes, boxes, nullptr, PanelStack::Motion::Show});
        stack->open(PanelId::Tutorial, 0);
    }
    if (Tutorial::instance) Tutorial::instance->tutorial_starter();
    // The prepared tiles are new numbers: the preview and the clear bar follow
    // them. On a new game's start the board has no numbers yet (only the
    // prepared cells): building it places the prepared tiles again and saves
    // the whole board, so nothing is saved here.
    if (built_) run_after_landing_actions();
}

// --- the overlay

void Tutorial::awake() {
    claim_instance();
}

Tile* Tutorial::tile(int column, int row) const {
    if (!gridTiles || size_t(column) >= gridTiles->size()) return nullptr;
    const std::vector<Tile*>& list = (*gridTiles)[size_t(column)];
    return size_t(row) < list.size() ? list[size_t(row)] : nullptr;
}

void Tutorial::tutorial_starter() {
    if (Grid::instance) gridTiles = &Grid::instance->gridTiles;
    set_tiles();
}

void Tutorial::lay_out_box(int step) {
    const size_t i = step == 2 ? 1 : 0;
    if (text_parent) {
        text_parent->local_position.y = box_y[i];
        if (text_parent->image) text_parent->image->size.y = box_height[i];
    }
    if (tut_text) tut_text->local_position.y = text_y[i];
}

void Tutorial::set_tiles() {
    lay_out_box(1);
    if (tut_text && tut_text->text) tut_text->text->value = tut_0;
    for (const Prepared& p : kPrepared)
        if (Tile* t = tile(p.column, p.row)) t->SetTileData(p.number);
    for (const Prepared& p : kGroup) make_front(tile(p.column, p.row));
    if (Tile* t = tile(kTapColumn, kTapRow))
        point_at(hand, t->object().world_position(), hand_sway, hand_motion_);
    engine().mark_changed();
}

void Tutorial::set_back_tiles() {
    lay_out_box(2);
    show(button, true);
    if (tut_text && tut_text->text) tut_text->text->value = tut_1;
    for (const Prepared& p : kGroup) make_default(tile(p.column, p.row));
    Tile* t = tile(kTapColumn, kTapRow);
    make_front_text(t);
    if (t && t->preview_text)
        point_at(arrow, t->preview_text->world_position(), arrow_sway, arrow_motion_);
    show(hand, false);
    engine().mark_changed();
}

void Tutorial::finish_tutorial() {
    engine().store().set_int("tutorial", 0);
    make_default_text(tile(kTapColumn, kTapRow));
    show(arrow, false);
    show(button, false);
    show(bg, false);
    show(text_parent, false);
    if (Grid::instance) Grid::instance->isTutorial = false;
    // The overlay stays in the scene, inactive.
    object().set_active(false);
    if (PanelStack::instance) PanelStack::instance->close(PanelId::Tutorial, 0);
    engine().mark_changed();
}

int Tutorial::step() const {
    if (!object().active_in_hierarchy()) return 0;
    return button && button->active_self() ? 2 : 1;
}

void Tutorial::make_front(Tile* t) {
    set_tile_layers(t, SortLayer::TileLabel);
}

void Tutorial::make_default(Tile* t) {
    set_tile_layers(t, SortLayer::TileBg);
}

void Tutorial::make_front_text(Tile* t) {
    if (t) set_layer(t->preview_text, true, SortLayer::TileLabel);
}

void Tutorial::make_default_text(Tile* t) {
    if (t) set_layer(t->preview_text, true, SortLayer::TileBg);
}

// --- the pointers' sway

void Tutorial::point_at(Object* pointer, Vec3 world, Vec3 offset, Motion& motion) {
    if (!pointer) return;
    const Vec3 here = pointer->world_position();
    pointer->set_world_position({world.x, world.y, here.z});
    pointer->set_active(true);
    // A sway stopped half-way leaves its art off its rest: start from the rest.
    engine().routines().stop(motion.routine);
    if (pointer->children().empty()) return;
    Object* art = pointer->children().front().get();
    if (!motion.rest_known) motion.rest = art->local_position;
    motion.rest_known = true;
    motion.routine = start_routine(sway(art, motion.rest, offset));
}

// Eases out to the offset and back, for as long as the pointer shows.
Routine Tutorial::sway(Object* art, Vec3 rest, Vec3 offset) {
    const double t0 = engine().time();
    while (art->active_in_hierarchy()) {
        const double phase = (engine().time() - t0) / double(sway_period);
        const float s = 0.5f - 0.5f * float(std::cos(phase * 6.283185307179586));
        art->local_position = rest + offset * s;
        co_await next_frame();
    }
    art->local_position = rest;
}

}  // namespace tq
