// What the board tells the rest of the game: a tile's number changed, a new
// highest number, a group merged, a wrong tap, the hammer's tap, the game over. The effects, the
// flow, the power-ups and the services subscribe (scene/board_events_builder.cpp);
// the board never names them. Each event runs its subscribers at once, in the
// order they subscribed, at the point in the frame where the board raises it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tq {

class Tile;

template <class... Args>
class BoardEvent {
  public:
    using Handler = std::function<void(Args...)>;
    void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
    void raise(Args... args) const {
        for (const Handler& h : handlers_) h(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

struct BoardEvents {
    // Any release of a finger or the mouse, before the board looks at it.
    BoardEvent<> released;
    // A tap on a tile with no neighbour of its number.
    BoardEvent<> wrong_tap;
    // One tile of a merging group leaves the board (raised just before it hides).
    BoardEvent<const Tile&> merged_away;
    // The group (every tile of it, the tapped one included) flies into `into`.
    BoardEvent<const std::vector<Tile*>&, const Tile&> merging;
    // A group of n tiles merged and the tapped tile now shows `number`.
    BoardEvent<int, double> merged;
    // A tile is about to show `number` (each time it is given one).
    BoardEvent<double> number_changed;
    // The game's highest number rose to `number` (stored as "max_value").
    BoardEvent<double> new_highest;
    // The highest number ever played rose to `number` (stored as "highest_number").
    BoardEvent<double> new_record;
    // The merge preview found this to be the smallest number on the board.
    BoardEvent<double> smallest_number;
    // The armed hammer's tap on a tile.
    BoardEvent<Tile&> hammer_struck;
    // The move scan found no move left: the game is over (the board shows it
    // for a while before no_move_left).
    BoardEvent<> game_over;
    // No move is left and the board has shown it: the results are next.
    BoardEvent<> no_move_left;

    // What the board asks of the rest of the game; unanswered, the answer is
    // no. Is anything open over the board (a panel, the leaderboard screen)?
    std::function<bool()> board_covered;
    // Is the tutorial's overlay showing its first step (the hand)?
    std::function<bool()> tutorial_first_step;

    // What the tutorial's overlay makes of a tap that found a group: None
    // when it is not running, First while only the prepared group may merge,
    // Second once that group has merged.
    enum class TutorialStep { None, First, Second };
    std::function<TutorialStep()> tutorial_step;
    // The tutorial's overlay took a tap in its first or second step.
    BoardEvent<> tutorial_tapped;
    // A fresh board where the tutorial's overlay is waiting: it places its own tiles.
    std::function<bool()> tutorial_waiting;
    BoardEvent<> tutorial_board;
};

}  // namespace tq
