// Boards and look-ups shared by the effect tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "platform/headless/recorded_audio.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {

// A copy's flight and a burst's reuse timer, in frames of 1/60 s, counting
// the frame that starts them: a tween made in a frame already advances in it.
inline constexpr int kFlightFrames = 18;
inline constexpr int kBurstFrames = 36;

// Cells that keep the game alive and witness the group's look.
inline constexpr int kPairRow = 7, kPairLeft = 4, kPairRight = 5;
inline constexpr int kWitnessColumn = 0, kWitnessRow = 7;

// A board whose one group that matters is the first `n` cells in reading
// order (top row first), all holding `value` (2 or 4). Everything else is
// kept apart: the background steps its exponent by one along a row and by two
// down a column (8 to 128), a spare pair of 256s at the bottom right keeps a
// move on the board so that the game never ends, and a lone `value` at the
// bottom left shows how a board tile of the group's number looks.
inline std::string board_with_group(int n, double value = 2) {
    std::string s;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 6; ++c) {
            double v = std::exp2(3 + (c + 2 * r) % 5);
            if (r * 6 + c < n) v = value;
            if (r == kPairRow && (c == kPairLeft || c == kPairRight)) v = 256;
            if (r == kWitnessRow && c == kWitnessColumn) v = value;
            if (c) s += ' ';
            s += std::to_string(int64_t(v));
        }
        s += '\n';
    }
    return s;
}

// World positions of the group's cells, as the merge will read them.
inline std::vector<Vec3> group_positions(GameHarness& h, int n) {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) out.push_back(h.tile(i % 6, i / 6).object().world_position());
    return out;
}

inline Object& scene_root(GameHarness& h, const char* name) {
    Object* o = h.engine().scene()->find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
}

// Every copy of this scene, in creation order.
inline std::vector<FakeTile*> all_copies(GameHarness& h) {
    std::vector<FakeTile*> out;
    for (auto& c : scene_root(h, "fake_tiles").children())
        if (auto* f = c->get<FakeTile>()) out.push_back(f);
    return out;
}

inline std::vector<FakeTile*> flying_copies(GameHarness& h) {
    std::vector<FakeTile*> out;
    for (FakeTile* f : all_copies(h))
        if (f->object().active_self()) out.push_back(f);
    return out;
}

// Every burst of this scene, in creation order.
inline std::vector<Explosion*> all_bursts(GameHarness& h) {
    std::vector<Explosion*> out;
    for (auto& c : scene_root(h, "sparks").children())
        if (auto* e = c->get<Explosion>()) out.push_back(e);
    return out;
}

// Positions compared as sets: bursts and members are matched by place.
inline std::vector<Vec3> sorted(std::vector<Vec3> v) {
    std::sort(v.begin(), v.end(), [](Vec3 a, Vec3 b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    });
    return v;
}

}  // namespace tq::test
