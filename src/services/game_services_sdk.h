// What the game needs of a game-services SDK: the player's sign-in, score
// reports to leaderboards and the SDK's own screen of every leaderboard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tq {

// The SDK's client configuration. The game takes the defaults and sets no option.
struct GameServicesConfig {};

class GameServicesSdk {
  public:
    // Receives the success flag. Completions reach the game on the main thread: an
    // SDK that finishes elsewhere hands them over through the engine's main queue.
    using Completion = std::function<void(bool success)>;

    virtual ~GameServicesSdk() = default;

    virtual void initialize(const GameServicesConfig& config) = 0;
    virtual void set_debug_log(bool on) = 0;
    // Makes the SDK the provider of the player account and of score reports.
    virtual void activate() = 0;

    virtual bool is_signed_in() const = 0;
    virtual void sign_in(Completion done) = 0;
    virtual void report_score(int64_t score, const std::string& leaderboard_id,
                              Completion done) = 0;
    virtual void show_leaderboards() = 0;
};

}  // namespace tq
