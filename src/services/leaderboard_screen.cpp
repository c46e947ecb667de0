#include "services/leaderboard_screen.h"

#include "board/game_manager.h"
#include "board/notation.h"
#include "engine/engine.h"
#include "engine/translations.h"
#include "services/build_config.h"

namespace tq {

namespace {

constexpr float kOpenSeconds = 0.3f;

void set_text(Object* o, const std::string& s) {
    if (o && o->text) o->text->value = s;
}

}  // namespace

void LeaderboardScreen::awake() {
    // Hidden before the instance is claimed, because a second copy removes itself there and its
    // objects must already be out of sight.
    if (screen) screen->set_active(false);
    claim_instance();
}

std::string LeaderboardScreen::board_title(const std::string& id) {
    if (id == build_config::kHighestNumberLeaderboard) return N_("HIGHEST NUMBER");
    if (id == build_config::kHighScoreLeaderboard) return N_("BEST SCORE");
    return id;
}

std::string LeaderboardScreen::score_text(const std::string& id, int64_t score) {
    if (id == build_config::kHighestNumberLeaderboard) return ChangeNumber(double(score));
    // Up to nine digits in full; past that in the board's short notation, so a
    // score never needs more room than its column has.
    if (score > -1000000000 && score < 1000000000) return format_score(score);
    return ChangeNumber(double(score));
}

void LeaderboardScreen::open(const std::vector<LeaderboardBoard>& boards) {
    // The highest-number board on top, whatever order the service lists them in.
    const char* order[2] = {build_config::kHighestNumberLeaderboard,
                            build_config::kHighScoreLeaderboard};
    for (int s = 0; s < 2; ++s) {
        Section& sec = sections[s];
        const LeaderboardBoard* board = nullptr;
        // If two boards share an id, the last one wins; a board the list lacks stays null and
        // shows as empty.
        for (const LeaderboardBoard& b : boards)
            if (b.id == order[s]) board = &b;
        set_text(sec.title, board_title(order[s]));
        const size_t n = board ? board->entries.size() : 0;
        if (sec.empty) sec.empty->set_active(n == 0);
        // The rank list sets the row count, so the other three lists must be at least as long.
        // With 2 entries and 5 rows, rows 3 to 5 are blanked, which clears text from an earlier
        // opening; entries beyond the rows are dropped.
        for (size_t i = 0; i < sec.rank.size(); ++i) {
            const bool shown = i < n;
            const LeaderboardEntry* e = shown ? &board->entries[i] : nullptr;
            set_text(sec.rank[i], shown ? std::to_string(i + 1) : "");
            set_text(sec.player[i], shown ? e->player : "");
            set_text(sec.score[i], shown ? score_text(order[s], e->score) : "");
            set_text(sec.date[i], shown ? e->date : "");
        }
    }
    engine().mark_changed();
    // A call while open only refreshes the texts. Going on would find the game already in Pause,
    // clear paused_board_, and leave close unable to resume play.
    if (open_) return;
    open_ = true;
    // The SDK's screen would cover the game: the board takes no taps meanwhile.
    GameManager* gm = GameManager::instance;
    paused_board_ = gm && gm->state == GameManager::State::Playing;
    if (paused_board_) gm->state = GameManager::State::Pause;
    if (screen) screen->set_active(true);
    if (panel) {
        // A closing tween still running would go on shrinking the panel and then hide the reopened
        // screen.
        engine().tweens().kill(panel);
        panel->local_scale = {0, 0, 1};
        engine().tweens().scale(*panel, 1.0f, kOpenSeconds).set_ease(Ease::OutBack);
    }
}

void LeaderboardScreen::close() {
    if (!open_) return;
    open_ = false;
    GameManager* gm = GameManager::instance;
    // Play goes on as it was, unless something else changed the state meanwhile
    // or another panel (a celebration that came up under the screen) holds it.
    if (paused_board_ && gm && gm->state == GameManager::State::Pause && resume_play) resume_play();
    paused_board_ = false;
    if (!panel) {
        if (screen) screen->set_active(false);
        return;
    }
    engine().tweens().kill(panel);
    Object* s = screen;
    engine().tweens().scale(*panel, 0.0f, kOpenSeconds).set_ease(Ease::InBack).on_complete([s] {
        if (s) s->set_active(false);
    });
}

void LeaderboardScreen::update() {
    // Escape (the back key) closes the screen; nothing else sees that press.
    InputSnapshot& in = engine().input();
    if (open_ && in.back_pressed) {
        in.back_pressed = false;
        close();
    }
}

}  // namespace tq
