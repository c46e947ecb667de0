/*
 * Binds ids, reward flags and button names to plain functions. Each action looks up its target
 * when it runs, so one granted with no grid, bar or flow hook in place does nothing.
 */
#include "powerups/powerup_table.h"

#include "board/grid.h"
#include "powerups/add_fill.h"

namespace tq {

namespace {

// This only arms the hammer; the tile goes on a later tap, through remove_tile.
void smash_one_tile() {
    if (Grid::instance) Grid::instance->open_close_icon_tiles();
}

void clear_the_bar_number() {
    if (AddFill::instance) AddFill::instance->remove_tiles();
}

void continue_this_board() {
    if (FlowRewards::continue_board) FlowRewards::continue_board();
}

void double_the_score() {
    if (FlowRewards::double_score) FlowRewards::double_score();
}

// Mid-move in play, the grid keeps a ready undo in undo_granted, and the gate retries it.
void take_back_the_move() {
    if (Grid::instance) Grid::instance->take_back_move();
}

bool a_move_to_take_back() {
    return Grid::instance && Grid::instance->can_take_back();
}

// Button names must stay unique, since powerup_for_button returns the first match.
const Powerup kPowerups[] = {
    {PowerupId::Hammer, "hammer", "hammer_reward", "RewardedVideo:Hammer", "hammer", "hammer",
     PowerupPlace::Row, smash_one_tile, nullptr},
    {PowerupId::ClearNumber, "clear-number", "remove_tiles_reward", "RewardedVideo:RemoveTiles", "",
     "clear-number", PowerupPlace::Row, clear_the_bar_number, nullptr},
    {PowerupId::Continue, "continue", "continue_reward", "RewardedVideo:Continue", "",
     "results-continue", PowerupPlace::Results, continue_this_board, nullptr},
    {PowerupId::DoubleScore, "double-score", "2xScore", "RewardedVideo:2xScore", "",
     "celebration-double", PowerupPlace::Celebration, double_the_score, nullptr},
    {PowerupId::Undo, "undo", "undo_reward", "RewardedVideo:Undo", "", "undo", PowerupPlace::Row,
     take_back_the_move, a_move_to_take_back},
};

}  // namespace

std::span<const Powerup> powerups() {
    return kPowerups;
}

// The reference is to static storage, so a button's callback may hold it past the builder.
const Powerup& powerup(PowerupId id) {
    for (const Powerup& p : kPowerups)
        if (p.id == id) return p;
    return kPowerups[0];  // every id has its row; the table test holds it
}

const Powerup* powerup_for_button(std::string_view button) {
    for (const Powerup& p : kPowerups)
        if (button == p.button) return &p;
    return nullptr;
}

}  // namespace tq
