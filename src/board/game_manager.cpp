// The controller's board side: the board's sizes, score, whether the board
// takes power-ups. Its start-up is the flow's (flow/game_manager_start.cpp).
#include "board/game_manager.h"

#include <algorithm>

#include "board/grid.h"
#include "board/notation.h"
#include "board/tile.h"

namespace tq {

void GameManager::InitGame() {
    selectedTiles.clear();
    selectedTile = nullptr;
    // Fills tiles that BuildSuffledIndexes must already have made; with no cells listed it sets no
    // numbers.
    grid->BuildGrid();
    set_sizes();
}

void GameManager::set_sizes() {
    // Multiplies the present scale, so a second call compounds: with scale 0.5, two calls leave an
    // object at a quarter of its size.
    for (Object* o : object().scene()->find_with_tag("scale"))
        o->local_scale = o->local_scale * scale;
}

void GameManager::add_score(int64_t value) {
    score = saturating_add(score, value);
    if (score_text && score_text->text) score_text->text->value = format_score(score);
}

bool GameManager::board_takes_powerups() const {
    if (state != State::Playing || leaving_) return false;
    if (!grid) return true;
    const BoardEvents& ask = grid->events;
    // A hook nobody has set counts as no, here and for the tutorial below, so it never blocks the
    // power-ups.
    if (ask.board_covered && ask.board_covered()) return false;
    return !(grid->isTutorial && grid->tutorial_go && ask.tutorial_first_step &&
             ask.tutorial_first_step());
}

std::string GameManager::ChangeNumber(double amount) const {
    // Without tq:: the name would find this method and recurse without end.
    return tq::ChangeNumber(amount);
}

}  // namespace tq
