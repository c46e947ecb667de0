/*
 * Runs a real engine and script driver over in-memory parts so that a test can set up boards, send
 * input and read results. Building it seeds the engine and registers the scenes, but the scene
 * loads only on a start. Board text and scripts then go through the driver line by line, while
 * clicks write the input snapshot and step one frame. The shared log is measured from a mark taken
 * at construction, and judged on destruction.
 */
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace tq::test {

GameHarness::GameHarness(uint64_t seed, float screen_w, float screen_h)
    : engine_(store_, audio_), driver_(engine_, &audio_, out_, err_) {
    log().set_echo(false);
    log_start_ = log().lines().size();
    engine_.random().set_seed(seed);
    engine_.camera().screen_w = screen_w;
    engine_.camera().screen_h = screen_h;
    register_game_scenes(engine_, driver_.services().set());
}

// Runs before any member is destroyed, so lines logged by their teardown are not checked.
GameHarness::~GameHarness() {
    check_log();
}

void GameHarness::start() {
    // After start_at_menu() a scene exists, so this returns with the menu still up; skip_menu() is
    // then needed.
    if (engine_.scene()) return;
    driver_.start();
    skip_menu();
}

void GameHarness::skip_menu() {
    panels().close(PanelId::Menu, 0);
    game().state = GameManager::State::Playing;
}

testing::AssertionResult GameHarness::set_board(const std::string& text) {
    start();
    // The message holds everything in err_ so far, earlier refusals included, since the harness
    // never clears it.
    if (!driver_.run_line(board_line(text), 1))
        return testing::AssertionFailure() << err_.str() << "board:\n" << text;
    return testing::AssertionSuccess();
}

testing::AssertionResult GameHarness::run(const std::string& script) {
    std::istringstream in(script);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (!driver_.run_line(line, ++n)) return testing::AssertionFailure() << err_.str();
    return testing::AssertionSuccess();
}

int GameHarness::run_script(const std::string& script) {
    std::istringstream in(script);
    return driver_.run(in);
}

Vec2 GameHarness::cell_on_screen(int column, int row) {
    return engine_.camera().world_to_screen(tile(column, row).object().world_position());
}

void GameHarness::click(int column, int row, bool pressed, bool released) {
    InputSnapshot& in = engine_.input();
    in.mouse_position = cell_on_screen(column, row);
    in.mouse_pressed = pressed;
    in.mouse_released = released;
    driver_.clock().step();
}

Board GameHarness::board() {
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) b.at(c, r) = tile(c, r).number_value;
    return b;
}

// The advert manager's routine lines: loads that succeed, which every run has
// a frame after the scene starts, and the interstitials the menu, the results
// and the celebration show closing. Tests of the adverts read all_log_lines().
static bool background_line(const std::string& line) {
    return line == "HandleAdLoaded event received" ||
           line == "HandleRewardedAdLoaded event received" ||
           line == "HandleAdClosed event received";
}

std::vector<std::string> GameHarness::all_log_lines() const {
    const std::vector<std::string> all = log().lines();
    // Guards the iterator below: if the log is now shorter than the mark, begin() + log_start_
    // would pass its end.
    if (log_start_ >= all.size()) return {};
    return {all.begin() + std::ptrdiff_t(log_start_), all.end()};
}

std::vector<std::string> GameHarness::log_lines() const {
    std::vector<std::string> lines = all_log_lines();
    std::erase_if(lines, background_line);
    return lines;
}

void GameHarness::check_log() {
    // Also waives the declared lines: none of them has to appear.
    if (any_log_) return;
    // Routine advert lines are already filtered out here, so declaring one with expect_log ends as
    // missing.
    for (const std::string& line : log_lines()) {
        bool allowed = false;
        // No early exit: one line marks every declared fragment it holds as seen.
        for (Expected& e : expected_log_)
            if (line.find(e.fragment) != std::string::npos) allowed = e.seen = true;
        if (!allowed) ADD_FAILURE() << "unexpected log line: " << line;
    }
    for (const Expected& e : expected_log_)
        if (!e.seen) ADD_FAILURE() << "expected a log line holding: " << e.fragment;
}

}  // namespace tq::test
