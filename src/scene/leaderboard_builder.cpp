// The leaderboard screen: a backdrop over everything, and a panel with the
// two boards' best entries and a close control.
#include "board/game_manager.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"
#include "services/leaderboard_screen.h"

namespace tq::scene {

namespace {
constexpr Color kBackdrop{0, 0, 0, 0.62f};
constexpr Color kSheet{0.09f, 0.10f, 0.22f, 1};
constexpr Color kTitle{1, 0.82f, 0.35f, 1};
// One size for every row, whatever its name and score: a name too long for
// its column is cut short with an ellipsis, and a score takes at most eleven
// characters (LeaderboardScreen::score_text). The columns, in canvas units
// from the panel's centre, leave room between them at any window size, as the
// canvas scales uniformly: rank, then the name with its date beneath it, then
// the score, right-aligned.
constexpr float kRowText = 32;
constexpr float kDateText = 20;
constexpr float kRowStep = 88;
constexpr float kRankX = -445;
constexpr float kNameX = -395;
constexpr float kScoreRight = 445;
constexpr float kScoreWidth = 320;  // "987,654,321" and a little more
constexpr float kNameWidth = kScoreRight - kScoreWidth - 30 - kNameX;

// One board: its title, the "no scores" line and kRows rows below y.
void section(Object& panel, LeaderboardScreen::Section& sec, const char* name, float y) {
    sec.title = &kit::label(panel, {name, {0, y}, "", palette::kLabel, 38});
    sec.empty = &kit::label(
        panel, {"empty", {0, y - kRowStep - 10}, N_("No scores yet"), palette::kLabel, kRowText});
    for (int i = 0; i < LeaderboardScreen::kRows; ++i) {
        const float ry = y - kRowStep * float(i + 1) - 10;
        sec.rank.push_back(&kit::label(
            panel,
            {"rank", {kRankX, ry}, "", palette::kLabel, kRowText, 45, TextAlign::Left, false}));
        Object& player = kit::label(panel, {"player",
                                            {kNameX, ry + 13},
                                            "",
                                            palette::kScore,
                                            kRowText,
                                            kNameWidth,
                                            TextAlign::Left,
                                            false});
        player.text->ellipsis = true;
        sec.player.push_back(&player);
        sec.score.push_back(&kit::label(panel, {"score",
                                                {kScoreRight, ry},
                                                "",
                                                palette::kScore,
                                                kRowText,
                                                kScoreWidth,
                                                TextAlign::Right,
                                                false}));
        sec.date.push_back(&kit::label(panel, {"date",
                                               {kNameX, ry - 26},
                                               "",
                                               palette::kLabel,
                                               kDateText,
                                               kNameWidth,
                                               TextAlign::Left,
                                               false}));
    }
}

}  // namespace

void build_leaderboard_screen(Scene& scene) {
    Object& root = kit::child(kit::canvas(scene), "leaderboard_screen");
    LeaderboardScreen& ls = root.add<LeaderboardScreen>();
    ls.screen = &root;
    ls.resume_play = [] {
        if (GameManager::instance) GameManager::instance->resume_play();
    };

    // Covers the whole window on any aspect ratio and swallows releases.
    Object& backdrop =
        kit::panel(root, {"leaderboard_backdrop", {0, 0}, {4000, 4000}, kBackdrop, 0});
    backdrop.add<UiTarget>();

    Object& panel = kit::panel(root, {"leaderboard_panel", {0, 0}, {1010, 1320}, kSheet, 0.06f});
    panel.add<UiTarget>();  // a release on the sheet stays on the sheet
    ls.panel = &panel;
    kit::label(panel, {"leaderboard_title", {-40, 560}, N_("LEADERBOARDS"), kTitle, 50, 640});
    LeaderboardScreen* screen = &ls;
    kit::button(panel,
                {"leaderboard-close", {400, 560}, {144, 144}, palette::kButton, "close", [screen] {
                     screen->close();
                 }});
    section(panel, ls.sections[0], "highest_number_title", 420);
    section(panel, ls.sections[1], "high_score_title", -100);
}

}  // namespace tq::scene
