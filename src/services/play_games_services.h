// PlayGamesServices: the two leaderboards of the game-services SDK. It signs
// the player in when the leaderboard button is pressed, and reports the stored
// records whenever one rises, at the first sign-in with a best score, and every
// time the leaderboard screen opens. While no player is signed in nothing is
// reported.
#pragma once

#include <cstdint>
#include <string>

#include "engine/singleton.h"

namespace tq {

class GameServicesSdk;
class SettingsStore;

// A stored record as the leaderboards take it: cut toward zero to a 32-bit
// integer, saturating, then widened back to a float. From 2^31 up that gives
// 2147483648, since 2147483647 rounds up to 2^31 as a float. It takes the
// stored value as read, so a record beyond any float (2^128 and up) saturates
// like the rest instead of being narrowed first.
float leaderboard_value(double stored);

// A second copy destroys its whole scene object.
class PlayGamesServices : public Singleton<PlayGamesServices, SecondCopy::DestroyObject> {
  public:
    void awake() override;
    void start() override;

    // Starts a sign-in unless the player is signed in already.
    void login();
    // The leaderboard button: reports both records and opens the leaderboard screen,
    // or says that it cannot.
    void ShowLeaderboardsUI();
    // Reports score to the board if a player is signed in; callers pass the stored
    // record through leaderboard_value first.
    static void AddScoreToLeaderboard(const std::string& leaderboardId, float score);

    GameServicesSdk* sdk = nullptr;  // null: no game services on this build
};

}  // namespace tq
