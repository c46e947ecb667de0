// The controller's results side: the results panel at a game over, a new best
// with its banner, green lines, fireworks and firecracker, and resuming the
// finished board. The celebration panel arrives with its screen.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/move_scan.h"
#include "board/notation.h"
#include "effects/sounds.h"
#include "engine/translations.h"
#include "flow/panel_stack.h"
#include "flow/rate.h"
#include "services/analytics_events.h"
#include "services/build_config.h"
#include "services/play_games_services.h"

namespace tq {

namespace {

constexpr float kResultsFade = 0.4f;
constexpr double kFireworkStep = 0.2;  // the k-th firework waits k times this after the one before
constexpr Color kNewBestLine{84 / 255.0f, 195 / 255.0f, 92 / 255.0f, 1};

void set_text(Object* o, const std::string& value) {
    if (o && o->text) o->text->value = value;
}

}  // namespace

void GameManager::open_winlost() {
    SettingsStore& store = engine().store();
    // The results first, so the rating prompt comes up over them.
    if (panels) panels->open(PanelId::Results, kResultsFade);
    // The second start of the scene asks for a rating until it is answered for good.
    if (store.get_int("Session", 0) == 2 && store.get_int("rate", 0) == 0) {
        if (Rate::instance) Rate::instance->open_rate();
    } else {
        show_interstitial();
    }
    events::send(events::LostMaxValue(max_value));
    // The finished game is not offered again, and nothing keeps scanning it.
    store.set_int("saved_game", 0);
    if (HintManager::instance) HintManager::instance->cancel_hint();
    if (grid) grid->cancel_collapse();
    set_final_scores();
    // A celebration still up stays on top: it closes into the results.
    if (panels) panels->raise(PanelId::Celebration);
}

void GameManager::set_final_scores() {
    show_final_scores(true);
    // At every game over, after the rating choice: a second ask when that
    // choice was an interstitial already.
    show_interstitial();
}

void GameManager::show_final_scores(bool first) {
    SettingsStore& store = engine().store();
    if (first) new_best_shown_ = false;
    set_text(score_final_text, format_score(score));
    double best = double(store.get_float("high_score", 0));
    // An equal score is no new best.
    if (best < double(score)) {
        store.set_float("high_score", float(score));
        best = double(score);
        if (!new_best_shown_) {
            new_best_shown_ = true;
            set_text(new_high_score_text, N_("NEW HIGH SCORE"));
            for (Object* line : {bg_line_0, bg_line_1})
                if (line && line->image) line->image->color = kNewBestLine;
            start_routine(fire_works());
            if (Sounds::instance) Sounds::instance->start_firecracker();
        }
        PlayGamesServices::AddScoreToLeaderboard(
            build_config::kHighScoreLeaderboard,
            leaderboard_value(store.get_float("high_score", 0)));
    }
    // Not beaten, the stored float shows as it is kept, with a float's precision.
    set_text(highscore_text, format_whole(best));
    engine().mark_changed();
}

// One more firework each time, every wait a step longer than the last: they
// go off at 0, 0, 0.2, 0.6, 1.2 s and so on.
Routine GameManager::fire_works() {
    for (size_t i = 0; i < fireworks.size(); ++i) {
        if (fireworks[i]) fireworks[i]->set_active(true);
        engine().mark_changed();
        co_await wait_seconds(double(i) * kFireworkStep);
    }
}

// The fireworks routine keeps running: what it lights after this stays lit
// until the next call.
void GameManager::disable_fires() {
    for (Object* f : fireworks)
        if (f) f->set_active(false);
    if (Sounds::instance) Sounds::instance->stop_fireworks();
    engine().mark_changed();
}

// Play resumes on the finished board (the rating answer yes, the continue
// reward), its numbers laid out again in order once the panel has gone.
void GameManager::close_winlost_panel() {
    if (leaving_ || !panels || !panels->is_open(PanelId::Results)) return;
    disable_fires();
    engine().store().set_int("saved_game", 1);
    panels->close(PanelId::Results, kResultsFade, [this] {
        if (leaving_) return;
        state = State::Pause;  // the game is on again, unless a panel still holds it
        resume_play();
        // Under a panel opened meanwhile (the leaderboard screen) the board
        // is laid out again only once play resumes.
        if (state == State::Playing)
            sort_shuffle();
        else if (grid)
            grid->shuffle_granted = true;
    });
}

void GameManager::sort_shuffle() {
    if (Grid::instance) Grid::instance->ShuffleGrid();
}

}  // namespace tq
