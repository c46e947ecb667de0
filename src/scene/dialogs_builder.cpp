// The backdrop and the small dialogs: are you sure (continue the saved game
// or start anew), exit, and the rating prompt. Each is a table of texts and
// answers fed to one helper.
#include <vector>

#include "board/game_manager.h"
#include "flow/rate.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"

namespace tq::scene {

namespace {

struct Answer {
    const char* name;
    const char* caption;
    Color color;
    std::function<void()> operation;
};

struct DialogSpec {
    const char* name;
    kit::Opens opens;
    const char* title;
    std::vector<const char*> lines;
    std::vector<Answer> answers;  // side by side when two, stacked when more
    // Over another panel: a shade of its own darkens what lies beneath and
    // keeps releases from it. The shade and the sheet come and go together.
    bool shaded = false;
};

constexpr float kWidth = 900;

Object& dialog(Object& canvas, const DialogSpec& spec) {
    const bool stacked = spec.answers.size() > 2;
    const float lines_h = 70.0f * float(spec.lines.size());
    const float answers_h = stacked ? 150.0f * float(spec.answers.size()) : 150.0f;
    const float height = 150 + lines_h + answers_h + 80;
    Object* root = &canvas;
    if (spec.shaded) {
        root = &kit::child(canvas, spec.name);
        kit::panel(*root, {"shade", {0, 0}, {6000, 6000}, palette::kShade, 0}).add<UiTarget>();
    }
    Object& d = kit::dialog(
        *root,
        {spec.shaded ? "sheet" : spec.name, {0, -40}, {kWidth, height}, palette::kDialog, 0.08f},
        spec.opens);
    float y = height * 0.5f - 95;
    kit::label(d, {"title", {0, y}, spec.title, palette::kTitle, 62, kWidth - 80});
    y -= 110;
    for (const char* line : spec.lines) {
        kit::label(d, {"line", {0, y}, line, palette::kScore, 38, kWidth - 90});
        y -= 70;
    }
    y -= 40;
    for (size_t i = 0; i < spec.answers.size(); ++i) {
        const Answer& a = spec.answers[i];
        const Vec2 at = stacked ? Vec2{0, y - 150.0f * float(i)}
                                : Vec2{spec.answers.size() == 1 ? 0 : (i == 0 ? -205.f : 205.f), y};
        const Vec2 size = stacked ? Vec2{620, 124} : Vec2{380, 130};
        kit::button(d, {a.name, at, size, a.color, "", a.operation, 0.3f, a.caption, 46});
    }
    if (!spec.shaded) return d;
    d.set_active(true);
    root->set_active(false);
    return *root;
}

}  // namespace

void build_backdrop(Scene& scene, GameManager& gm) {
    gm.panel = &kit::backdrop(kit::canvas(scene), "backdrop");
}

void build_dialogs(Scene& scene, GameManager& gm) {
    Object& canvas = kit::canvas(scene);
    GameManager* game = &gm;

    gm.newgame_panel = &dialog(
        canvas,
        {"are_you_sure_panel",
         kit::Opens::ByScale,
         N_("SAVED GAME"),
         {N_("Pick up where you left off,"), N_("or start a new board?")},
         {{"continue-game", N_("CONTINUE"), palette::kGo, [game] { game->continue_game(); }},
          {"new-game", N_("NEW GAME"), palette::kButton, [game] { game->new_game(); }}}});

    gm.exit_panel =
        &dialog(canvas, {"exit_panel",
                         kit::Opens::ByScale,
                         N_("QUIT?"),
                         {N_("Your board is saved.")},
                         {{"quit", N_("QUIT"), palette::kStop, [game] { game->exit(); }},
                          {"stay", N_("STAY"), palette::kGo, [game] { game->close_exit(); }}}});

    auto rate = kit::make_object("rate");
    Rate& r = rate->add<Rate>();
    scene.add_root(std::move(rate));
    Rate* prompt = &r;
    r.rate_panel = &dialog(
        canvas,
        {"rating_panel",
         kit::Opens::Shown,
         N_("ENJOYING IT?"),
         {N_("A rating in the store helps"), N_("the game find new players.")},
         {{"rate-yes", N_("RATE NOW"), palette::kGo, [prompt] { prompt->rate_yes(); }},
          {"rate-later", N_("LATER"), palette::kButton, [prompt] { prompt->rate_later(); }},
          {"rate-never", N_("NO, THANKS"), palette::kButton, [prompt] { prompt->rate_never(); }}},
         true});
}

}  // namespace tq::scene
