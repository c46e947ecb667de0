#include "services/house_ad_screen.h"

#include <cmath>
#include <memory>

#include "board/notation.h"
#include "board/tile_colour.h"
#include "engine/button.h"
#include "engine/translations.h"
#include "engine/ui_router.h"

namespace tq {

namespace {

constexpr Color kStrip{0.98f, 0.80f, 0.30f, 1};
constexpr Color kStripText{0.12f, 0.10f, 0.22f, 1};
constexpr Color kDim{0, 0, 0, 0.72f};
constexpr Color kCard{0.97f, 0.96f, 1.0f, 1};
constexpr Color kCardTitle{0.40f, 0.22f, 0.85f, 1};
constexpr Color kCardText{0.16f, 0.15f, 0.28f, 1};
constexpr Color kCloseKey{0.25f, 0.23f, 0.40f, 1};
constexpr Color kTag{0.55f, 0.55f, 0.62f, 1};

// The strip's height on the reference canvas: a full-width banner for a
// portrait phone, below the board.
constexpr float kBannerHeight = 96;

Object& add(Object& parent, const char* name) {
    return parent.add_child(std::make_unique<Object>(name));
}

Object& text(Object& parent, const char* name, Vec2 at, float size, Color color, float max_width) {
    Object& o = add(parent, name);
    o.local_position = {at.x, at.y, 0};
    o.text = Text{"", color, size, TextAlign::Center, max_width, true, SortLayer::Default, 0};
    o.text->translate = true;  // the adverts' texts are the game's
    return o;
}

// A release this frame, as the board would read it: the first touch ending,
// or the mouse button going up (not pressed and released in one frame).
bool release_point(const InputSnapshot& in, Vec2& at) {
    // Any touch rules out the mouse for this frame, and only the first touch counts. A cancelled
    // touch is a release too. The point is written only when the result is true.
    if (!in.touches.empty()) {
        const Touch& t = in.touches.front();
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return false;
        at = t.position;
        return true;
    }
    if (in.mouse_released && !in.mouse_pressed) {
        at = in.mouse_position;
        return true;
    }
    return false;
}

}  // namespace

HouseAdScreen::HouseAdScreen(Engine& engine) : engine_(engine) {}

// The overlay captures this object, so it must not stay in the engine after the object has gone.
// The engine has to outlive the screen.
HouseAdScreen::~HouseAdScreen() {
    engine_.input_overlay = nullptr;
}

std::string HouseAdScreen::banner_text(int serial) {
    static const char* const lines[] = {
        N_("TUMBLEQUIN  -  tap, merge, repeat"),
        N_("Stuck? The hammer smashes any tile"),
        N_("Clear the smallest number in one go"),
        N_("Out of moves? Watch and keep playing"),
    };
    const int n = int(sizeof lines / sizeof lines[0]);
    return lines[((serial - 1) % n + n) % n];
}

bool HouseAdScreen::ensure_built() {
    if (root_) return true;
    Scene* scene = engine_.scene();
    if (!scene) return false;
    Object& root = scene->add_root(std::make_unique<Object>("house_ads"));
    engine_.keep_across_loads(root);
    // A canvas of its own under the root, so the game's scene never builds into it.
    Object& canvas = add(root, "house_ads_canvas");
    canvas.canvas_root = true;

    Object& bottom = add(canvas, "house_banner_group");
    bottom.anchor = Anchor::Bottom;
    Object& banner = add(bottom, "house_banner");
    banner.local_position = {0, -UiCanvas::kHeight * 0.5f + kBannerHeight * 0.5f, 0};
    banner.image = Image{kStrip, {UiCanvas::kWidth, kBannerHeight}, 0, 1, ""};
    Object& tag = text(banner, "house_banner_tag", {-478, 18}, 18, kTag, 116);
    tag.text->value = N_("AD");
    banner_text_ = &text(banner, "house_banner_text", {30, 0}, 34, kStripText, 880);
    banner.set_active(false);
    banner_ = &banner;

    Object& card = add(canvas, "house_card");
    Object& dim = add(card, "house_card_backdrop");
    dim.image = Image{kDim, {4000, 4000}, 0, 1, ""};
    Object& sheet = add(card, "house_card_sheet");
    sheet.image = Image{kCard, {860, 1100}, 0.06f, 1, ""};
    Object& sheet_tag = text(sheet, "house_card_tag", {-335, 500}, 24, kTag, 176);
    sheet_tag.text->value = N_("AD");
    card_title_ = &text(sheet, "house_card_title", {0, 330}, 72, kCardTitle, 760);
    card_body_ = &text(sheet, "house_card_body", {0, 190}, 38, kCardText, 760);
    // The art: two equal tiles and what they merge into, in the game's colours.
    const float xs[3] = {-260, -80, 230};
    for (int i = 0; i < 3; ++i) {
        Object& tile = add(sheet, "house_card_tile");
        tile.local_position = {xs[i], -20, 0};
        tile.image = Image{kCard, {160, 160}, 0.2f, 1, ""};
        art_[i] = &text(tile, "house_card_tile_number", {0, 0}, 56, kStripText, 140);
        art_tiles_[i] = &tile;
    }
    Object& arrow = text(sheet, "house_card_arrow", {75, -20}, 60, kCardText, 120);
    arrow.text->value.assign(1, '=');
    countdown_ = &text(sheet, "house_card_countdown", {0, -320}, 120, kCardTitle, 760);
    Object& close = add(sheet, "ad-close_button");
    close.local_position = {350, 470, 0};
    close.image = Image{kCloseKey, {144, 144}, 0.3f, 1, "close"};  // 48 dp
    close_ = &close.add<Button>();
    close_->name = "ad-close";
    close_->on_click = [this] {
        // A copy: closing the card drops on_close_ while it runs.
        const std::function<void()> close = on_close_;
        if (close) close();
    };
    card.set_active(false);
    card_ = &card;
    root_ = &root;
    return true;
}

// Calling it again just replaces the line shown. Without a scene the request is dropped and the
// serial isn't recorded.
void HouseAdScreen::show_banner(int serial) {
    if (!ensure_built()) return;
    banner_serial_ = serial;
    banner_text_->text->value = banner_text(serial);
    banner_->set_active(true);
    engine_.mark_changed();
}

void HouseAdScreen::open_card(Card card, int serial, std::function<void()> on_close) {
    if (!ensure_built()) return;
    on_close_ = std::move(on_close);
    if (card == Card::Interstitial) {
        card_title_->text->value = N_("TUMBLEQUIN");
        card_body_->text->value = banner_text(serial);
    } else {
        card_title_->text->value = N_("POWER-UP");
        card_body_->text->value = N_("Watch to the end to earn it");
    }
    // A different pair on every card: 2s, 4s, ... up to 64s.
    const double pair = std::ldexp(1.0, 1 + ((serial - 1) % 6 + 6) % 6);
    for (int i = 0; i < 3; ++i) {
        const double n = i < 2 ? pair : pair * 2;
        art_tiles_[i]->image->color = tile_colour(n);
        art_[i]->text->value = ChangeNumber(n);
        art_[i]->text->color = Color{1, 1, 1, 1};
    }
    countdown_->text->value = "";
    card_->set_active(true);
    card_open_ = true;
    engine_.input_overlay = [this](InputSnapshot& in) { take_input(in); };
    engine_.mark_changed();
}

// Ignored with no card open, so a late tick does no harm. An open card also guarantees that
// countdown_ has been built.
void HouseAdScreen::set_countdown(const std::string& text) {
    if (!card_open_) return;
    countdown_->text->value = text;
    engine_.mark_changed();
}

void HouseAdScreen::close_card() {
    if (!card_open_) return;
    card_->set_active(false);
    card_open_ = false;
    on_close_ = nullptr;
    engine_.input_overlay = nullptr;
    // Closed between frames with the coming frame's input already gathered
    // (an advert that ended by itself as the player touched the card): that
    // input was meant for the card, so it reaches nothing under it.
    if (!engine_.in_frame() && engine_.input().any()) {
        const uint64_t frame = engine_.frame_count() + 1;
        engine_.input_overlay = [this, frame](InputSnapshot& in) {
            if (engine_.frame_count() == frame) in.clear();
        };
    }
    engine_.mark_changed();
}

void HouseAdScreen::take_input(InputSnapshot& in) {
    // The card covers the game: nothing under it sees this frame's input. The
    // back key closes it, as the close control does.
    Vec2 at;
    const bool released = release_point(in, at);
    const bool back = in.back_pressed;
    // The release and the back key are read before this, because clearing wipes them for this code
    // as well as for the game.
    in.clear();
    if (back) {
        // Back wins over a release in the same frame, and the return keeps the control from firing
        // twice.
        close_->on_release();
        return;
    }
    // A release anywhere but on the close control has no effect; it has already been taken from
    // the game.
    if (!released || !engine_.scene()) return;
    if (UiTarget* hit = ui_target_at(*engine_.scene(), engine_.camera(), at); hit == close_)
        close_->on_release();
}

}  // namespace tq
