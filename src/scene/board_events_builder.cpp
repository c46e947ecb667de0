// What the rest of the game does when the board raises an event: the sounds
// and the flying copies of a tap, the statistics of a merge, the analytics
// and the leaderboard of a new number, the celebration and the results, the
// fill bar of the clear, the hammer, and the tutorial's gate on the first
// taps. Each
// subscriber reaches its component when the event comes, so one missing from
// the scene is simply left out.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "effects/sounds.h"
#include "flow/panel_stack.h"
#include "flow/settings.h"
#include "flow/statistics.h"
#include "flow/tutorial.h"
#include "powerups/add_fill.h"
#include "scene/builders.h"
#include "services/analytics_events.h"
#include "services/build_config.h"
#include "services/play_games_services.h"

namespace tq::scene {

namespace {

bool tutorial_second_step(const Tutorial& t) {
    return t.button && t.button->active_self();
}

}  // namespace

void subscribe_to_board(Grid& grid, GameManager& gm) {
    BoardEvents& on = grid.events;
    using Step = BoardEvents::TutorialStep;

    Tile::high_contrast_look = [] {
        return Settings::instance && Settings::instance->values().high_contrast;
    };

    // A tap.
    on.released.subscribe([] {
        if (Sounds::instance) Sounds::instance->play_tap_sound();
    });
    on.wrong_tap.subscribe([] {
        if (Sounds::instance) Sounds::instance->play_wrong_sound();
    });
    on.merged_away.subscribe([](const Tile& t) {
        Explosion::CreateExplosion(t.face_colour(), t.object().world_position());
    });
    on.merging.subscribe([](const std::vector<Tile*>& group, const Tile& into) {
        std::vector<FakeTile*> copies;
        copies.reserve(group.size());
        for (const Tile* t : group)
            copies.push_back(
                FakeTile::CreateFakeTile(t->number_value, t->object().world_position()));
        const Vec3 target = into.object().world_position();
        for (FakeTile* f : copies) f->go_to_target(target);
        if (Sounds::instance) {
            Sounds::instance->play_whoop_sound();
            Sounds::instance->play_pop_sound(int(group.size()) / 2);
        }
    });
    on.merged.subscribe([](int n, double number) {
        if (Statistics::instance) Statistics::instance->record_merge(n, number);
    });

    // New numbers.
    on.new_highest.subscribe([](double c) {
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        const bool menu_up = gm->panels && gm->panels->is_open(PanelId::Menu);
        if (c > 1000 && !menu_up) gm->open_high_number_panel(c);
    });
    on.new_record.subscribe([](double stored) {
        PlayGamesServices::AddScoreToLeaderboard(build_config::kHighestNumberLeaderboard,
                                                 leaderboard_value(stored));
    });
    on.number_changed.subscribe([](double c) { events::send(events::TileNumber(c)); });
    on.smallest_number.subscribe([](double c) {
        if (AddFill::instance) AddFill::instance->set_current_number(c);
    });

    on.no_move_left.subscribe([] {
        if (GameManager::instance) GameManager::instance->open_winlost();
    });

    // The power-ups.
    on.hammer_struck.subscribe([&grid](Tile& t) { grid.remove_tile(&t); });
    // An armed hammer does not strike a finished game: it waits for Continue.
    on.game_over.subscribe([&grid] {
        if (!GameManager::instance || !GameManager::instance->mallet_active) return;
        grid.disarm_hammer();
        grid.hammer_granted = true;
    });
    on.board_covered = [&gm] { return gm.panels && gm.panels->over_board(); };

    // The tutorial's overlay.
    on.tutorial_waiting = [] { return Tutorial::instance != nullptr; };
    on.tutorial_board.subscribe([] {
        if (Tutorial::instance) Tutorial::instance->tutorial_starter();
    });
    on.tutorial_first_step = [] { return Tutorial::instance && Tutorial::instance->step() == 1; };
    on.tutorial_step = [] {
        const Tutorial* t = Tutorial::instance;
        if (!t) return Step::None;
        return tutorial_second_step(*t) ? Step::Second : Step::First;
    };
    on.tutorial_tapped.subscribe([] {
        Tutorial* t = Tutorial::instance;
        if (!t) return;
        if (tutorial_second_step(*t))
            t->finish_tutorial();
        else
            t->set_back_tiles();
    });
}

}  // namespace tq::scene
