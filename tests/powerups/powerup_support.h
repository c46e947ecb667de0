// Shared by the power-up tests: the rewarded video that grants a power-up,
// played through its button exactly as a player would get it.
#pragma once

#include <string>
#include <vector>

#include "effects/explosion.h"
#include "support/game_harness.h"

namespace tq::test {

// The scripted video pays out 1 s after it shows, in the frame that ends it.
inline constexpr int kVideoFrames = 60;

// Presses the watch-ad control and runs until the reward has been granted.
inline void watch_for(GameHarness& h, const std::string& control) {
    h.expect_log("HandleRewardedAdOpening event received");
    h.expect_log("HandleRewardedAdRewarded event received for 1 power-up");
    h.expect_log("HandleRewardedAdClosed event received");
    ASSERT_TRUE(h.run("press " + control));
    h.frames(kVideoFrames);
}

// The analytics events since the last look that start with prefix.
inline int events_starting(GameHarness& h, const std::string& prefix) {
    int n = 0;
    for (const std::string& e : h.services().analytics.take_events())
        if (e.rfind(prefix, 0) == 0) ++n;
    return n;
}

// A spark burst that started in the last frame: its colour and where it is.
struct Burst {
    Color colour;
    Vec3 at;
};

inline std::vector<Burst> fresh_bursts(GameHarness& h) {
    std::vector<Burst> out;
    h.engine().scene()->visit([&](Object& o) {
        const Explosion* e = o.get<Explosion>();
        if (!e || !e->upgrade_go || !e->upgrade_go->particles) return;
        const ParticleBurst& p = *e->upgrade_go->particles;
        if (p.playing && p.time <= 1.5 / 60) out.push_back({p.start_color, o.world_position()});
    });
    return out;
}

}  // namespace tq::test
