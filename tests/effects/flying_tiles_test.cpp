// Flying copies and spark bursts of a merge: the flight counter, the two
// first-in, first-out pools, the copies' look and the particle bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "effects/effect_boards.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "scene/game_scene.h"

namespace tq::test {
namespace {

template <class T>
std::vector<T> slice(const std::vector<T>& v, size_t from, size_t to) {
    return {v.begin() + long(std::min(from, v.size())), v.begin() + long(std::min(to, v.size()))};
}

template <class T>
std::vector<T> joined(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Settles the board and lets every burst timer run out.
void quiet(GameHarness& h) {
    ASSERT_TRUE(h.settle());
    h.frames(kBurstFrames + 1);
}

void expect_near(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

// --- the flight counter ---------------------------------------------------

class FlightCounter : public ::testing::TestWithParam<int> {};

TEST_P(FlightCounter, CountsEveryCopyUntilItLandsAndRefusesTapsMeanwhile) {
    const int n = GetParam();
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(board_with_group(n)));
    const Vec3 target = h.tile(0, 0).object().world_position();
    ASSERT_EQ(h.grid().total_count_fake_tile, 0);

    h.tap(0, 0);
    EXPECT_EQ(h.grid().total_count_fake_tile, n) << "raised by the group's size in the tap frame";
    EXPECT_EQ(int(flying_copies(h).size()), n);
    const int64_t score = h.game().score;
    ASSERT_GT(score, 0);

    // The tap frame is the flight's first frame. Each further frame carries a
    // tap on the spare pair, which would merge if it were let through.
    for (int k = 1; k < kFlightFrames; ++k) {
        h.tap(kPairLeft, kPairRow);
        if (k < kFlightFrames - 1) {
            ASSERT_EQ(h.grid().total_count_fake_tile, n) << "landed early, frame " << k;
        }
    }
    EXPECT_EQ(h.grid().total_count_fake_tile, 0) << "every copy lands after 0.3 s";
    EXPECT_TRUE(flying_copies(h).empty());
    EXPECT_EQ(h.game().score, score) << "a tap during the flight was let through";
    EXPECT_EQ(h.tile(kPairLeft, kPairRow).number_value, 256);
    EXPECT_EQ(h.tile(kPairRight, kPairRow).number_value, 256);
    EXPECT_EQ(FakeTile::created_since_load, n);

    // Every copy went home to the tapped tile and into the pool.
    ASSERT_EQ(int(FakeTile::tile_pools.size()), n);
    for (FakeTile* f : FakeTile::tile_pools)
        expect_near(f->object().world_position(), target, "landing");

    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.grid().total_count_fake_tile, 0) << "never lowered twice";
}

INSTANTIATE_TEST_SUITE_P(GroupSizes, FlightCounter, ::testing::Values(2, 5, 7, 12));

// --- pool growth and order ------------------------------------------------

struct TwoMerges {
    int first, second;
};

void PrintTo(const TwoMerges& m, std::ostream* os) {
    *os << m.first << " then " << m.second;
}

class PoolReuse : public ::testing::TestWithParam<TwoMerges> {};

TEST_P(PoolReuse, LaterMergesTakeTheOldestIdleObjectsAndMakeOnlyTheShortfall) {
    const auto [first, second] = GetParam();
    GameHarness h(5);
    ASSERT_TRUE(h.set_board(board_with_group(first)));
    h.tap(0, 0);
    EXPECT_EQ(FakeTile::created_since_load, first);
    EXPECT_EQ(Explosion::created_since_load, first);
    ASSERT_NO_FATAL_FAILURE(quiet(h));

    // Idle objects queue up in the order they were made.
    const std::vector<FakeTile*> copies = FakeTile::tile_pools;
    const std::vector<Explosion*> bursts = Explosion::tile_pools;
    ASSERT_EQ(copies, all_copies(h));
    ASSERT_EQ(bursts, all_bursts(h));

    ASSERT_TRUE(h.set_board(board_with_group(second)));
    h.tap(0, 0);
    const int both = std::max(first, second);
    const size_t reused = size_t(std::min(first, second));
    EXPECT_EQ(FakeTile::created_since_load, both) << "only the shortfall is made";
    EXPECT_EQ(Explosion::created_since_load, both) << "only the shortfall is made";

    // The oldest idle objects were taken, the newer ones still wait.
    EXPECT_EQ(FakeTile::tile_pools, slice(copies, reused, copies.size()));
    EXPECT_EQ(Explosion::tile_pools, slice(bursts, reused, bursts.size()));
    std::vector<FakeTile*> flying = flying_copies(h);
    const std::vector<FakeTile*> made_now = slice(all_copies(h), size_t(first), size_t(both));
    std::vector<FakeTile*> expected = joined(slice(copies, 0, reused), made_now);
    std::sort(flying.begin(), flying.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(flying, expected);

    // Back in the pool they queue behind the ones that stayed idle, in the
    // order the merge took them.
    const std::vector<Explosion*> bursts_now = slice(all_bursts(h), size_t(first), size_t(both));
    ASSERT_NO_FATAL_FAILURE(quiet(h));
    EXPECT_EQ(
        FakeTile::tile_pools,
        joined(joined(slice(copies, reused, copies.size()), slice(copies, 0, reused)), made_now));
    EXPECT_EQ(
        Explosion::tile_pools,
        joined(joined(slice(bursts, reused, bursts.size()), slice(bursts, 0, reused)), bursts_now));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PoolReuse,
                         ::testing::Values(TwoMerges{5, 3}, TwoMerges{5, 5}, TwoMerges{3, 7},
                                           TwoMerges{2, 12}));

TEST(Pools, IdleCopiesAreHiddenWhileIdleBurstsStayShownWhereTheySparked) {
    GameHarness h(2);
    ASSERT_TRUE(h.set_board(board_with_group(5)));
    const std::vector<Vec3> members = group_positions(h, 5);
    h.tap(0, 0);
    ASSERT_NO_FATAL_FAILURE(quiet(h));

    ASSERT_EQ(FakeTile::tile_pools.size(), 5u);
    for (FakeTile* f : FakeTile::tile_pools) EXPECT_FALSE(f->object().active_self());

    ASSERT_EQ(Explosion::tile_pools.size(), 5u);
    std::vector<Vec3> at;
    for (Explosion* e : Explosion::tile_pools) {
        EXPECT_TRUE(e->object().active_self());
        ASSERT_NE(e->upgrade_go, nullptr);
        EXPECT_TRUE(e->upgrade_go->active_self());
        at.push_back(e->object().world_position());
    }
    EXPECT_EQ(sorted(at), sorted(members));
}

TEST(Pools, ABurstWaitsOutItsFullTimerEvenWhenCopiesAreAlreadyBack) {
    GameHarness h(4);
    ASSERT_TRUE(h.set_board(board_with_group(3)));
    const Color colour = h.tile(kWitnessColumn, kWitnessRow).spriteRenderer->sprite->color;
    h.tap(0, 0);
    const std::vector<Explosion*> first_bursts = all_bursts(h);
    ASSERT_EQ(first_bursts.size(), 3u);

    h.frames(kFlightFrames - 1);
    ASSERT_EQ(FakeTile::tile_pools.size(), 3u) << "copies are back after their flight";
    EXPECT_TRUE(Explosion::tile_pools.empty());

    // One frame short of 0.6 s: a copy asked for now is reused, a burst is new.
    h.frames(kBurstFrames - kFlightFrames - 1);
    EXPECT_TRUE(Explosion::tile_pools.empty()) << "a burst came back before 0.6 s";
    const Vec3 spot = h.tile(3, 4).object().world_position();
    FakeTile* copy = FakeTile::CreateFakeTile(2, spot);
    copy->go_to_target(spot);
    Explosion* extra = Explosion::CreateExplosion(colour, spot);
    EXPECT_EQ(FakeTile::created_since_load, 3);
    EXPECT_EQ(Explosion::created_since_load, 4);
    EXPECT_EQ(std::count(first_bursts.begin(), first_bursts.end(), extra), 0);

    h.frames(1);
    EXPECT_EQ(Explosion::tile_pools, first_bursts) << "back at 0.6 s, in spark order";
    ASSERT_TRUE(h.settle());
}

TEST(Pools, EveryLoadOfTheGameSceneStartsWithEmptyPools) {
    auto first = std::make_unique<GameHarness>(6);
    ASSERT_TRUE(first->set_board(board_with_group(4)));
    first->tap(0, 0);
    ASSERT_NO_FATAL_FAILURE(quiet(*first));
    ASSERT_EQ(FakeTile::tile_pools.size(), 4u);

    // Loading the scene again in the same engine.
    first->engine().load_scene(kGameScene);
    first->skip_menu();
    EXPECT_TRUE(FakeTile::tile_pools.empty());
    EXPECT_TRUE(Explosion::tile_pools.empty());
    EXPECT_EQ(FakeTile::created_since_load, 0);
    EXPECT_EQ(Explosion::created_since_load, 0);
    ASSERT_TRUE(first->set_board(board_with_group(3)));
    first->tap(0, 0);
    EXPECT_EQ(FakeTile::created_since_load, 3) << "objects of the old scene are never reused";
    EXPECT_EQ(Explosion::created_since_load, 3);
    ASSERT_NO_FATAL_FAILURE(quiet(*first));
    // Compared as addresses only: an object of the old scene must not be here.
    std::vector<FakeTile*> pooled = FakeTile::tile_pools, live = all_copies(*first);
    std::sort(pooled.begin(), pooled.end());
    std::sort(live.begin(), live.end());
    EXPECT_EQ(pooled, live);
    std::vector<Explosion*> pooled_bursts = Explosion::tile_pools, live_bursts = all_bursts(*first);
    std::sort(pooled_bursts.begin(), pooled_bursts.end());
    std::sort(live_bursts.begin(), live_bursts.end());
    EXPECT_EQ(pooled_bursts, live_bursts);
    first.reset();

    // A new game: a fresh engine and scene.
    GameHarness second(6);
    second.start();
    EXPECT_TRUE(FakeTile::tile_pools.empty());
    EXPECT_TRUE(Explosion::tile_pools.empty());
    EXPECT_EQ(FakeTile::created_since_load, 0);
    EXPECT_EQ(Explosion::created_since_load, 0);
    ASSERT_TRUE(second.set_board(board_with_group(2)));
    second.tap(0, 0);
    EXPECT_EQ(FakeTile::created_since_load, 2);
    EXPECT_EQ(Explosion::created_since_load, 2);
}

// --- what a copy shows ----------------------------------------------------

class CopyLook : public ::testing::TestWithParam<double> {};

std::string board_for(double value, int n) {
    // board_with_group writes integers; big powers of two need their exact digits.
    std::string s = board_with_group(n, 2);
    char exact[40];
    std::snprintf(exact, sizeof exact, "%.17g", value);
    std::string out;
    size_t cell = 0, pos = 0;
    while (pos < s.size()) {
        if (s[pos] == ' ' || s[pos] == '\n') {
            out += s[pos++];
            continue;
        }
        const size_t end = s.find_first_of(" \n", pos);
        const bool group = int(cell) < n || cell == size_t(kWitnessRow * 6 + kWitnessColumn);
        out += group ? std::string(exact) : s.substr(pos, end - pos);
        ++cell;
        pos = end;
    }
    return out;
}

// Copies take the look of their number each time they are handed out.
void expect_copies_look_like(GameHarness& h, double value, const char* when) {
    const Tile& witness = h.tile(kWitnessColumn, kWitnessRow);
    ASSERT_EQ(witness.number_value, value);
    const std::vector<FakeTile*> flying = flying_copies(h);
    ASSERT_EQ(flying.size(), 2u) << when;
    for (FakeTile* f : flying) {
        EXPECT_EQ(f->number_value, value) << when;
        ASSERT_TRUE(f->text && f->text->text);
        EXPECT_FALSE(f->text->text->value.empty());
        EXPECT_EQ(f->text->text->value, witness.text->text->value) << when;
        ASSERT_TRUE(f->spriteRenderer && f->spriteRenderer->sprite);
        EXPECT_EQ(f->spriteRenderer->sprite->color, witness.spriteRenderer->sprite->color) << when;
    }
}

TEST_P(CopyLook, ShowsTheTextAndColourOfABoardTileWithTheSameNumber) {
    const double value = GetParam();
    const double other = value == 2 ? 4 : 2;
    GameHarness h(8);
    // Far above every number here: no celebration pauses the game between the taps.
    h.store().inner.set_float("max_value", 1e38f);
    ASSERT_TRUE(h.set_board(board_for(value, 2)));
    h.tap(0, 0);
    ASSERT_NO_FATAL_FAILURE(expect_copies_look_like(h, value, "new copies"));
    ASSERT_NO_FATAL_FAILURE(quiet(h));

    // The same two copies, restyled from the pool for another number, and back.
    ASSERT_TRUE(h.set_board(board_for(other, 2)));
    h.tap(0, 0);
    ASSERT_NO_FATAL_FAILURE(expect_copies_look_like(h, other, "reused copies"));
    ASSERT_NO_FATAL_FAILURE(quiet(h));
    ASSERT_TRUE(h.set_board(board_for(value, 2)));
    h.tap(0, 0);
    ASSERT_NO_FATAL_FAILURE(expect_copies_look_like(h, value, "reused again"));
    EXPECT_EQ(FakeTile::created_since_load, 2);
}

INSTANTIATE_TEST_SUITE_P(Numbers, CopyLook,
                         ::testing::Values(2.0, 4.0, 1024.0, 524288.0, 1048576.0, std::exp2(40),
                                           std::exp2(70), std::exp2(110)));

// --- the spark ------------------------------------------------------------

TEST(Sparks, EachMemberBurstsInItsOwnColourAndTheBurstDiesWithinItsLifetime) {
    GameHarness h(10);
    ASSERT_TRUE(h.set_board(board_with_group(5)));
    const std::vector<Vec3> members = group_positions(h, 5);
    const Color two = h.tile(kWitnessColumn, kWitnessRow).spriteRenderer->sprite->color;
    h.tap(0, 0);

    const std::vector<Explosion*> bursts = all_bursts(h);
    ASSERT_EQ(bursts.size(), 5u);
    std::vector<Vec3> at;
    float lifetime = 0;
    for (Explosion* e : bursts) {
        ASSERT_TRUE(e->upgrade_go && e->upgrade_go->particles);
        const ParticleBurst& p = *e->upgrade_go->particles;
        EXPECT_TRUE(p.playing);
        EXPECT_TRUE(p.alive());
        EXPECT_GT(p.count, 0);
        // The tapped tile doubled in the same tap; its spark keeps the old colour.
        EXPECT_EQ(p.start_color, two);
        at.push_back(e->object().world_position());
        lifetime = p.lifetime;
    }
    EXPECT_EQ(sorted(at), sorted(members));
    ASSERT_GT(lifetime, 0.1f);
    ASSERT_LT(lifetime, 0.6f) << "a burst outliving its pool timer would be restarted mid-flight";

    // Aged once in the tap frame; stop a frame short of the lifetime.
    const int alive_frames = int(std::floor(lifetime * 60)) - 2;
    h.frames(alive_frames);
    for (Explosion* e : bursts) EXPECT_TRUE(e->upgrade_go->particles->alive()) << "died early";
    h.frames(3);
    for (Explosion* e : bursts) {
        EXPECT_FALSE(e->upgrade_go->particles->alive());
        EXPECT_FALSE(e->upgrade_go->particles->playing)
            << "a spent burst keeps the frame loop busy";
    }

    // A reused burst restarts in the colour of its new tile.
    ASSERT_NO_FATAL_FAILURE(quiet(h));
    ASSERT_TRUE(h.set_board(board_with_group(3, 4)));
    const Color four = h.tile(kWitnessColumn, kWitnessRow).spriteRenderer->sprite->color;
    ASSERT_NE(four, two);
    const std::vector<Explosion*> idle = Explosion::tile_pools;
    h.tap(0, 0);
    EXPECT_EQ(Explosion::created_since_load, 5);
    for (size_t i = 0; i < idle.size(); ++i) {
        const ParticleBurst& p = *idle[i]->upgrade_go->particles;
        if (i < 3) {
            EXPECT_TRUE(p.alive()) << i;
            EXPECT_LT(p.time, 0.02f) << "restarted from its beginning";
            EXPECT_EQ(p.start_color, four) << i;
        } else {
            EXPECT_FALSE(p.playing) << "an idle burst sparked again: " << i;
        }
    }
}

}  // namespace
}  // namespace tq::test
