// The platform services the game scene is given: one set, handed to the scene
// when it is registered, so no game code reaches for a process-wide SDK.
#pragma once

namespace tq {

class AdsSdk;
class AnalyticsSdk;
class GameServicesSdk;
class NotificationService;
class WallClock;

// Every member may be null: that service is absent and the game carries on
// without it (reports are skipped, events go nowhere). A null clock is the
// system's local clock.
struct Services {
    AdsSdk* ads = nullptr;
    GameServicesSdk* games = nullptr;
    NotificationService* notifications = nullptr;
    AnalyticsSdk* analytics = nullptr;
    WallClock* clock = nullptr;
};

}  // namespace tq
