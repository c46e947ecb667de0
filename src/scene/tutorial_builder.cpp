// The tutorial overlay's template: the dimming over the board, the hand and
// the arrow drawn from shapes, and the explanation box with the second
// step's control.
#include <cmath>

#include "board/grid.h"
#include "flow/tutorial.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"

namespace tq::scene {

using kit::child;
using kit::make_object;

namespace {

// One shape of a pointer: a white fill over a dark outline, in front of the
// dimming and the raised tiles.
void part(Object& art, const char* name, Vec2 centre, Vec2 size, float turn, Color fill,
          float corner = 0.5f) {
    constexpr float kOutline = 0.045f;
    Object& edge = child(art, name);
    edge.local_position = {centre.x, centre.y, 0};
    edge.rotation = turn;
    edge.sprite = Sprite{palette::kPointerEdge,
                         {size.x + 2 * kOutline, size.y + 2 * kOutline},
                         corner,
                         Shape::RoundedRect,
                         SortLayer::Effects,
                         10,
                         false};
    Object& face = child(edge, "fill");
    face.sprite = Sprite{fill, size, corner, Shape::RoundedRect, SortLayer::Effects, 11, false};
}

// A bar from a to b, as wide as `width`, with round ends.
void bar(Object& art, const char* name, Vec2 a, Vec2 b, float width, Color fill) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float turn = std::atan2(dy, dx) * 57.29578f;
    part(art, name, {(a.x + b.x) / 2, (a.y + b.y) / 2}, {length + width, width}, turn, fill);
}

// A hand pointing with its index finger, the fingertip at the art's origin,
// leaning so that it comes from the lower right.
void hand_art(Object& hand) {
    Object& art = child(hand, "hand_art");
    art.local_position = {0.04f, -0.08f, 0};
    art.local_scale = {1.3f, 1.3f, 1};
    art.rotation = 24;
    const Color skin = palette::kPointerFill;
    part(art, "cuff", {0.1f, -0.92f}, {0.44f, 0.18f}, 0, palette::kPointerCuff, 0.3f);
    part(art, "palm", {0.1f, -0.6f}, {0.46f, 0.44f}, 0, skin, 0.4f);
    part(art, "thumb", {-0.17f, -0.56f}, {0.13f, 0.32f}, 38, skin);
    part(art, "finger_1", {0.12f, -0.37f}, {0.13f, 0.2f}, 0, skin);
    part(art, "finger_2", {0.23f, -0.4f}, {0.13f, 0.19f}, 0, skin);
    part(art, "finger_3", {0.33f, -0.45f}, {0.12f, 0.17f}, 0, skin);
    part(art, "index", {0, -0.22f}, {0.14f, 0.46f}, 0, skin);
}

// An arrow whose tip is at the art's origin, pointing down and to the left,
// its tail up and to the right.
void arrow_art(Object& arrow) {
    Object& art = child(arrow, "arrow_art");
    art.local_position = {0.13f, 0.13f, 0};
    art.local_scale = {1.25f, 1.25f, 1};
    art.rotation = 45;
    const Color c = palette::kArrow;
    bar(art, "shaft", {0.05f, 0}, {0.78f, 0}, 0.12f, c);
    bar(art, "head_up", {0.02f, 0.0f}, {0.27f, 0.23f}, 0.12f, c);
    bar(art, "head_down", {0.02f, 0.0f}, {0.27f, -0.23f}, 0.12f, c);
}

std::unique_ptr<Object> tutorial_template() {
    auto root = make_object("tutorial");
    Tutorial& t = root->add<Tutorial>();

    // The world part shrinks with the board when it is made before the layout
    // scale is applied (a new game), as the board does.
    Object& world = child(*root, "tutorial_world");
    world.add_tag("scale");
    Object& bg = child(world, "bg");
    bg.sprite = Sprite{palette::kTutorialDim, {40, 40}, 0,    Shape::RoundedRect,
                       SortLayer::Backdrop,   0,        false};
    Object& hand = child(world, "hand");
    hand_art(hand);
    hand.set_active(false);
    Object& arrow = child(world, "arrow");
    arrow_art(arrow);
    arrow.set_active(false);
    // Each pointer sways away from what it points at and back.
    const float lean = 24 * 0.01745329f;
    t.hand_sway = {std::sin(lean) * 0.16f, -std::cos(lean) * 0.16f, 0};
    t.arrow_sway = {0.11f, 0.11f, 0};

    // The explanation box over the top of the board, clear of the prepared
    // tiles and below the top bar. In the second step it grows upwards to
    // hold its control under the text, away from the clear bar and the banner.
    Object& canvas = child(*root, "tutorial_canvas");
    canvas.canvas_root = true;
    Object& box = kit::panel(
        canvas,
        {"tutorial_text", {0, t.box_y[0]}, {1010, t.box_height[0]}, palette::kTutorialBox, 0.2f});
    Object& text = kit::label(box, {"tut_text", {0, t.text_y[0]}, "", palette::kScore, 40, 950});
    Tutorial* tutorial = &t;
    Button& done = kit::button(
        box, {"tutorial-done", {0, -76}, {340, 144}, palette::kTutorialButton, "", [tutorial] {
                  tutorial->finish_tutorial();
              }});
    kit::label(done.object(),
               {"tutorial_done_label", {0, 0}, N_("GOT IT"), palette::kScore, 38, 300});
    done.object().set_active(false);

    t.hand = &hand;
    t.arrow = &arrow;
    t.button = &done.object();
    t.text_parent = &box;
    t.bg = &bg;
    t.tut_text = &text;
    return root;
}

}  // namespace

void build_tutorial(Grid& grid) {
    grid.tutorial_template = tutorial_template;
}

}  // namespace tq::scene
