// The leaderboard screen: the best entries of each board kept on this
// machine, best first, with their dates. On a phone the game-services SDK
// draws its own screen; the desktop's local service asks the game to show
// this one instead. While it is up the board takes no taps; Escape or its
// close control closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/singleton.h"

namespace tq {

struct LeaderboardEntry {
    std::string player;
    int64_t score = 0;
    std::string date;  // as the screen shows it, e.g. "2026-12-24"
};

struct LeaderboardBoard {
    std::string id;                         // the leaderboard id of the build
    std::vector<LeaderboardEntry> entries;  // best first
};

// A second copy removes itself; its objects stay hidden.
class LeaderboardScreen : public Singleton<LeaderboardScreen, SecondCopy::RemoveComponent> {
  public:
    static constexpr int kRows = 5;  // entries shown per board

    LeaderboardScreen() { wants_update = true; }
    void awake() override;
    void update() override;

    void open(const std::vector<LeaderboardBoard>& boards);
    void close();
    bool is_open() const { return open_; }

    // How a board and its scores are shown: the highest number in the short
    // number notation, the best score with thousands separators up to nine
    // digits and in the short notation beyond.
    static std::string board_title(const std::string& id);
    static std::string score_text(const std::string& id, int64_t score);

    // Set up by the scene.
    // Gives play back after the screen paused it (the game's flow decides
    // whether a panel still holds it).
    std::function<void()> resume_play;
    Object* screen = nullptr;  // backdrop and panel, hidden while closed
    Object* panel = nullptr;   // grows open and shrinks closed
    struct Section {
        Object* title = nullptr;
        Object* empty = nullptr;                         // "No scores yet"
        std::vector<Object*> rank, player, score, date;  // kRows each
    };
    Section sections[2];  // highest number, then best score

  private:
    bool open_ = false;
    bool paused_board_ = false;
};

}  // namespace tq
