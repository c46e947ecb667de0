#include "support/game_harness.h"

#include <gtest/gtest.h>

#include "board/hint_manager.h"
#include "board/notation.h"
#include "board/previewer.h"

namespace tq::test {

std::vector<std::vector<double>> board_from_text(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<double> row;
        for (double v; words >> v;) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    std::vector<std::vector<double>> by_column;
    if (rows.empty()) return by_column;
    by_column.assign(rows[0].size(), std::vector<double>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size() && c < by_column.size(); ++c)
            by_column[c][r] = rows[r][c];
    return by_column;
}

GameHarness::GameHarness(uint64_t seed, float screen_w, float screen_h)
    : engine_(store_, audio_), driver_(engine_, &audio_, out_, err_) {
    log().set_echo(false);
    engine_.random().set_seed(seed);
    engine_.camera().screen_w = screen_w;
    engine_.camera().screen_h = screen_h;
    register_game_scenes(engine_);
}

void GameHarness::set_board(const std::string& text) {
    start();
    auto values = board_from_text(text);
    ASSERT_EQ(int(values.size()), grid().COLUMNS)
        << "board fixture has the wrong number of columns";
    ASSERT_EQ(int(values[0].size()), grid().ROWS) << "board fixture has the wrong number of rows";
    grid().set_numbers(values);
    HintManager::instance->check_movable();
    Previewer::instance->check_preview();
    grid().Save();
}

void GameHarness::run(const std::string& script) {
    std::istringstream in(script);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        ASSERT_TRUE(driver_.run_line(line, n)) << err_.str();
    }
}

std::string GameHarness::board_text() {
    std::string s;
    for (int r = 0; r < grid().ROWS; ++r) {
        for (int c = 0; c < grid().COLUMNS; ++c) {
            if (c) s += ' ';
            s += default_double_text(tile(c, r).number_value);
        }
        s += '\n';
    }
    return s;
}

}  // namespace tq::test
