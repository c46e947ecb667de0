// The game's power-ups, one row each: every reward a rewarded video grants.
// The watch-ad code marks a row's reward flag and sends its analytics id, the
// reward grant takes each flag and runs its row's action, the builders make
// its button, the row's gate enables it. A new power-up is a row here and its
// action (with its button's place in the builder that lays out its group).
#pragma once

#include <span>
#include <string_view>

namespace tq {

enum class PowerupId { Hammer, ClearNumber, Continue, DoubleScore, Undo };

// Where the power-up's button is.
enum class PowerupPlace {
    Row,          // the power-up row under the board, behind its gate
    Results,      // the results panel
    Celebration,  // the celebration panel
};

struct Powerup {
    PowerupId id;
    const char* name;
    // Stored when its rewarded video is asked for, taken when the reward is
    // earned: the reward may arrive after a relaunch.
    const char* reward_flag;
    std::string_view analytics_id;  // sent as its button is pressed
    const char* icon;               // the sprite its button shows; "" for a caption only
    const char* button;             // its control's name (`press NAME`)
    PowerupPlace place;
    // What the earned reward does; it waits where the board cannot take it yet.
    void (*grant)();
    // On the row, besides the gate's own condition: whether it can act now
    // (null: whenever the board takes power-ups).
    bool (*available)();
};

// What the continue and the double-score rewards do belongs to the game's
// flow, which sits above the power-ups: the scene hands it over. Plain
// functions, since the advert manager that grants them outlives the scene.
struct FlowRewards {
    static inline void (*continue_board)() = nullptr;
    static inline void (*double_score)() = nullptr;
};

// In the order the reward grant takes the flags.
std::span<const Powerup> powerups();
const Powerup& powerup(PowerupId id);
// The row whose button has this name; null when none has.
const Powerup* powerup_for_button(std::string_view button);

}  // namespace tq
