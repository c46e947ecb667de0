// The small dialogs: are you sure (continue the saved game or start anew),
// exit, and the rating prompt. Each is a table of texts and answers fed to
// one helper, which makes the panel's root on the stack, its shade and its sheet.
#include <vector>

#include "board/game_manager.h"
#include "flow/panel_stack.h"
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
    PanelId id;
    const char* name;
    kit::Opens opens;
    const char* title;
    std::vector<const char*> lines;
    std::vector<Answer> answers;  // side by side when two, stacked when more
    // Its shade: a darker one shown with the sheet at once (over another
    // panel), or the dimming that fades in. Either keeps releases from what
    // lies beneath; a see-through shade still lets the board take them.
    bool dark_shade = false;
    bool board_through_shade = false;
};

constexpr float kWidth = 900;
// Answers are 144 units tall (48 dp on a phone 360 dp wide), a row apart.
constexpr float kAnswerHeight = 144;
constexpr float kAnswerStep = 170;

PanelStack::Motion motion_of(kit::Opens opens) {
    switch (opens) {
        case kit::Opens::ByScale:
            return PanelStack::Motion::Grow;
        case kit::Opens::ByAlpha:
            return PanelStack::Motion::Fade;
        case kit::Opens::Shown:
            break;
    }
    return PanelStack::Motion::Show;
}

void dialog(Scene& scene, const DialogSpec& spec) {
    const bool stacked = spec.answers.size() > 2;
    const float lines_h = 70.0f * float(spec.lines.size());
    const float answers_h = stacked ? kAnswerStep * float(spec.answers.size()) : kAnswerStep;
    const float height = 150 + lines_h + answers_h + 80;
    Object& root = kit::stack_root(scene, std::string(spec.name) + "_root");
    Object* shade = nullptr;
    if (spec.dark_shade) {
        shade = &kit::panel(root, {"shade", {0, 0}, {6000, 6000}, palette::kShade, 0});
        shade->add<UiTarget>();
        shade->set_active(false);
    } else {
        shade = &kit::backdrop(root, "shade");
        shade->get<UiTarget>()->passes_to_board = spec.board_through_shade;
    }
    Object& d = kit::dialog(root, {spec.name, {0, -40}, {kWidth, height}, palette::kDialog, 0.08f},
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
        const Vec2 at = stacked ? Vec2{0, y - kAnswerStep * float(i)}
                                : Vec2{spec.answers.size() == 1 ? 0 : (i == 0 ? -205.f : 205.f), y};
        const Vec2 size = stacked ? Vec2{620, kAnswerHeight} : Vec2{380, kAnswerHeight};
        kit::button(d, {a.name, at, size, a.color, "", a.operation, 0.3f, a.caption, 46});
    }
    kit::panel_stack(scene).add(
        spec.id, {&root, &d, shade, motion_of(spec.opens), spec.dark_shade ? 0.0f : 0.7f});
}

}  // namespace

void build_dialogs(Scene& scene, GameManager& gm) {
    GameManager* game = &gm;

    dialog(scene,
           {PanelId::AreYouSure,
            "are_you_sure_panel",
            kit::Opens::ByScale,
            N_("SAVED GAME"),
            {N_("Pick up where you left off,"), N_("or start a new board?")},
            {{"continue-game", N_("CONTINUE"), palette::kGo, [game] { game->continue_game(); }},
             {"new-game", N_("NEW GAME"), palette::kButton, [game] { game->new_game(); }}}});

    // Play goes on around the exit panel: its shade keeps the controls, not the board.
    dialog(scene, {PanelId::Exit,
                   "exit_panel",
                   kit::Opens::ByScale,
                   N_("QUIT?"),
                   {N_("Your board is saved.")},
                   {{"quit", N_("QUIT"), palette::kStop, [game] { game->exit(); }},
                    {"stay", N_("STAY"), palette::kGo, [game] { game->close_exit(); }}},
                   false,
                   true});

    auto rate = kit::make_object("rate");
    Rate& r = rate->add<Rate>();
    scene.add_root(std::move(rate));
    Rate* prompt = &r;
    dialog(
        scene,
        {PanelId::Rating,
         "rating_panel",
         kit::Opens::Shown,
         N_("ENJOYING IT?"),
         {N_("A rating in the store helps"), N_("the game find new players.")},
         {{"rate-yes", N_("RATE NOW"), palette::kGo, [prompt] { prompt->rate_yes(); }},
          {"rate-later", N_("LATER"), palette::kButton, [prompt] { prompt->rate_later(); }},
          {"rate-never", N_("NO, THANKS"), palette::kButton, [prompt] { prompt->rate_never(); }}},
         true});
}

}  // namespace tq::scene
