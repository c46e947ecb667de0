// The controller's board side: creation, the board's sizes, score. Its
// start-up is the flow's (flow/game_manager_start.cpp).
#include "board/game_manager.h"

#include <algorithm>

#include "board/grid.h"
#include "board/notation.h"
#include "board/tile.h"

namespace tq {

void GameManager::awake() {
    claim_instance();
    grid = object().get<Grid>();
    const Camera& cam = engine().camera();
    scale = std::min((cam.screen_w / cam.screen_h) / 0.5625f, 1.0f);
    const Vec3 p = first_item_pos ? first_item_pos->local_position : Vec3{};
    grid->GRID_OFFSET_X = p.x / -100.0f;
    grid->GRID_OFFSET_Y = p.y / 100.0f;
    grid->BuildSuffledIndexes();
}

void GameManager::InitGame() {
    selectedTiles.clear();
    selectedTile = nullptr;
    grid->BuildGrid();
    set_sizes();
}

void GameManager::set_sizes() {
    for (Object* o : object().scene()->find_with_tag("scale"))
        o->local_scale = o->local_scale * scale;
}

void GameManager::add_score(int64_t value) {
    score = saturating_add(score, value);
    if (score_text && score_text->text) score_text->text->value = format_score(score);
}

std::string GameManager::ChangeNumber(double amount) const {
    return tq::ChangeNumber(amount);
}

}  // namespace tq
