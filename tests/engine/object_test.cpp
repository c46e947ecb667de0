// Object transforms through scaled and rotated parents, re-parenting, and
// activity down the tree (which also restarts spark bursts).
#include "engine/object.h"

#include <gtest/gtest.h>

#include <memory>

namespace tq {
namespace {

// Builds small object trees by hand and checks the values the engine derives from them, without an
// engine or a scene. A parent owns its children, so a test keeps the root in a unique_ptr and
// holds plain references to the rest. The transform tests compare world, drawn and local values
// with numbers worked out by hand, allowing a small error where a turn is involved. The activity
// tests put bursts into a finished state first, so that a restart can be told from no change.
void expect_vec_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The caller gets ownership; passing the result to add_child() hands it to the parent, and the
// reference that returns lives as long as the tree.
std::unique_ptr<Object> make(const char* name, Vec3 pos, Vec3 scale = {1, 1, 1}, float rot = 0) {
    auto o = std::make_unique<Object>(name);
    o->local_position = pos;
    o->local_scale = scale;
    o->rotation = rot;
    return o;
}

TEST(ObjectTransform, ChildOfAScaledRotatedParent) {
    auto parent = make("parent", {1, 2, 0}, {2, 2, 1}, 90);
    Object& child = parent->add_child(make("child", {1, 0, 0}));
    // Scaled to (2, 0), turned a quarter anticlockwise to (0, 2), then offset.
    expect_vec_near(child.world_position(), {1, 4, 0});
    EXPECT_EQ(child.world_scale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(child.world_rotation(), 90);

    Object& grandchild = child.add_child(make("grandchild", {0, 1, 0}, {1, 1, 1}, 45));
    // (0, 1) scaled to (0, 2), turned 90 degrees to (-2, 0).
    expect_vec_near(grandchild.world_position(), {-1, 4, 0});
    // Turns add up along the chain: 90 from the parent, 0 from the child and 45 of its own.
    EXPECT_EQ(grandchild.world_rotation(), 135);
}

// Reduced motion puts an object at rest for the painter only: the drawn
// transform leaves out its own scale and turn, the real one keeps them.
TEST(ObjectTransform, DrawnAtRestLeavesOutOnlyThatObjectsOwnScaleAndTurn) {
    auto board = make("board", {0, 0, 0}, {0.5f, 0.5f, 1});
    Object& tile = board->add_child(make("tile", {2, 0, 0}, {1.1f, 1.1f, 1}, 30));
    Object& face = tile.add_child(make("face", {0, 1, 0}, {0.8f, 0.8f, 1}));
    tile.drawn = Object::Drawn::AtRest;
    // The board's own scale still counts; the tile's pulse and shake do not.
    expect_vec_near(tile.drawn_world_position(), {1, 0, 0});
    EXPECT_EQ(tile.drawn_world_scale(), (Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(tile.drawn_world_rotation(), 0);
    expect_vec_near(face.drawn_world_position(), {1, 0.5f, 0});
    // The face's own 0.8 still counts, times the board's 0.5; the 1.1 of the resting tile between
    // them is skipped.
    expect_vec_near(face.drawn_world_scale(), {0.4f, 0.4f, 1});
    // What tweens, hit tests and dumps read is untouched.
    EXPECT_EQ(tile.world_rotation(), 30);
    // 0.5 from the board times the tile's own 1.1, which the drawn scale above left out.
    expect_vec_near(tile.world_scale(), {0.55f, 0.55f, 1});
    EXPECT_EQ(tile.drawn_fade(), 1);
    // Drawn as is, the two agree.
    tile.drawn = Object::Drawn::AsIs;
    expect_vec_near(face.drawn_world_position(), face.world_position());
    EXPECT_EQ(face.drawn_world_rotation(), face.world_rotation());
}

TEST(ObjectTransform, ScaleAsFadeDrawsFullSizeFadedByTheScale) {
    struct Case {
        Vec3 scale;
        float fade;
    };
    // Growing open from 0; OutBack's overshoot; a mirrored sheet.
    const Case cases[] = {{{0, 0, 0}, 0}, {{0.25f, 0.25f, 0.25f}, 0.25f}, {{1.08f, 1.08f, 1}, 1},
                          {{1, 1, 1}, 1}, {{-0.5f, 0.5f, 1}, 0.5f},       {{0.2f, 0.6f, 1}, 0.6f}};
    for (const Case& c : cases) {
        auto sheet = make("sheet", {0, 100, 0}, c.scale);
        Object& key = sheet->add_child(make("key", {50, 0, 0}));
        sheet->drawn = Object::Drawn::ScaleAsFade;
        EXPECT_FLOAT_EQ(sheet->drawn_fade(), c.fade) << c.scale.x << "," << c.scale.y;
        // The key sits at its full offset of 50 even when the sheet's scale is 0, because the
        // sheet's scale has become fade and no longer shrinks its subtree.
        expect_vec_near(key.drawn_world_position(), {50, 100, 0});
        EXPECT_EQ(key.drawn_world_scale(), (Vec3{1, 1, 1}));
        EXPECT_EQ(key.drawn_fade(), 1);  // the subtree fades with its sheet, once
    }
}

struct ParentCase {
    Vec3 pos, scale;
    float rotation;
};

class WorldRoundTrip : public ::testing::TestWithParam<ParentCase> {};

TEST_P(WorldRoundTrip, SetWorldPositionIsReadBack) {
    const ParentCase c = GetParam();
    // The root is turned and scaled as well, so even the case with a plain parent has to undo a
    // real transform, and the others have to undo two in the right order.
    auto root = make("root", {-0.5f, 0.25f, 0}, {1.5f, 1.5f, 1}, -30);
    Object& parent = root->add_child(make("parent", c.pos, c.scale, c.rotation));
    Object& child = parent.add_child(make("child", {0.3f, -0.7f, 0}, {0.5f, 2, 1}, 10));
    // Each target starts from where the last one left the child, so the result must not depend on
    // the old position. The child's own scale and turn do not affect where it sits.
    for (Vec3 target : {Vec3{0, 0, 0}, Vec3{3, -4, 0}, Vec3{-2.5f, 7.25f, 1}, Vec3{0.01f, 0, 0}}) {
        child.set_world_position(target);
        expect_vec_near(child.world_position(), target);
    }
}

// The cases include an uneven scale under a turn, where undoing scale and turn in the wrong order
// gives another point, and a mirrored parent. No scale is zero, since a zero scale cannot be
// undone.
INSTANTIATE_TEST_SUITE_P(Object, WorldRoundTrip,
                         ::testing::Values(ParentCase{{0, 0, 0}, {1, 1, 1}, 0},
                                           ParentCase{{2, 3, 0}, {2, 2, 1}, 0},
                                           ParentCase{{2, 3, 0}, {1, 1, 1}, 90},
                                           ParentCase{{-1, 4, 0}, {0.5f, 3, 1}, 37},
                                           ParentCase{{5, -5, 0}, {-1, 1, 1}, 180},
                                           ParentCase{{0, 0, 0}, {3, 3, 1}, -120}));

TEST(ObjectTransform, RootWorldPositionIsItsLocalPosition) {
    auto root = make("root", {1, 2, 3}, {4, 4, 4}, 50);
    // With no parent there is nothing to undo: the root's own scale of 4 and turn of 50 must not
    // leak into its position.
    root->set_world_position({-1, 5, 0});
    EXPECT_EQ(root->local_position, (Vec3{-1, 5, 0}));
    EXPECT_EQ(root->world_position(), (Vec3{-1, 5, 0}));
}

TEST(ObjectTransform, ReparentingKeepsTheWorldPositionAndScale) {
    auto root = make("root", {0, 0, 0});
    Object& a = root->add_child(make("a", {1, 2, 0}, {2, 2, 1}, 30));
    Object& b = root->add_child(make("b", {-3, 1, 0}, {0.5f, 0.5f, 1}, -75));
    Object& moving = a.add_child(make("moving", {0.5f, -1, 0}, {1.5f, 1.5f, 1}));
    Object& passenger = moving.add_child(make("passenger", {1, 0, 0}));
    // Copied before the move, as the object's local values must change for these to stay the same.
    // The world scale is 2 * 1.5 = 3, so under b, at 0.5, the local scale has to become 6.
    const Vec3 world = moving.world_position();
    const Vec3 scale = moving.world_scale();

    moving.set_parent_keep_world(&b);
    EXPECT_EQ(moving.parent(), &b);
    EXPECT_TRUE(a.children().empty());
    ASSERT_EQ(b.children().size(), 1u);
    // Comparing addresses shows that the object itself changed owner, so references to it and its
    // passenger stay valid.
    EXPECT_EQ(b.children()[0].get(), &moving);
    expect_vec_near(moving.world_position(), world);
    expect_vec_near(moving.world_scale(), scale);
    // Its own children come along.
    EXPECT_EQ(passenger.parent(), &moving);
    EXPECT_EQ(b.find_child("passenger"), &passenger);

    moving.set_parent_keep_world(&b);  // already there: nothing moves
    expect_vec_near(moving.world_position(), world);
    EXPECT_EQ(b.children().size(), 1u);
}

// ---- activity

// A boxed part behaves as an optional one: set, replaced in place, copied
// as a value of its own, and cleared.
TEST(ObjectParts, ABoxedPartIsAValueLikeAnOptionalOne) {
    Object o("panel");
    EXPECT_FALSE(o.image);
    o.image = Image{{1, 0, 0, 1}, {200, 100}, 0.2f, 1, ""};
    ASSERT_TRUE(o.image.has_value());
    // Remembers where the boxed value lives, to tell assignment in place from a new allocation.
    const Image* at = &*o.image;
    o.image = Image{{0, 1, 0, 1}, {50, 50}, 0, 0.5f, "menu"};
    EXPECT_EQ(&*o.image, at) << "a new value goes into the part already there";
    EXPECT_EQ(o.image->icon, "menu");

    // Copying the box copies the Image inside it; if the two shared one value, the change to the
    // icon below would show in both.
    Boxed<Image> copy = o.image;
    copy->icon = "close";
    EXPECT_EQ(o.image->icon, "menu") << "a copy is a value of its own";
    EXPECT_EQ(copy->size.x, 50);
    copy = std::nullopt;
    EXPECT_FALSE(copy);

    o.particles.emplace().count = 7;
    EXPECT_EQ(o.particles->count, 7);
    o.particles.reset();
    o.image = std::nullopt;
    EXPECT_FALSE(o.particles || o.image);
}

TEST(ObjectActivity, InactiveAncestorHidesTheSubtree) {
    auto root = make("root", {});
    Object& mid = root->add_child(make("mid", {}));
    Object& leaf = mid.add_child(make("leaf", {}));
    EXPECT_TRUE(leaf.active_in_hierarchy());
    root->set_active(false);
    // The object's own flag and its state in the tree are separate: hiding an ancestor leaves the
    // flag alone, so the leaf comes back when the ancestor does.
    EXPECT_TRUE(leaf.active_self());
    EXPECT_FALSE(leaf.active_in_hierarchy());
    EXPECT_FALSE(mid.active_in_hierarchy());
    root->set_active(true);
    mid.set_active(false);
    EXPECT_TRUE(root->active_in_hierarchy());
    EXPECT_FALSE(leaf.active_in_hierarchy());
    leaf.set_active(false);
    mid.set_active(true);
    // The whole chain above is active again, but the leaf was switched off by its own flag in the
    // meantime, and that still holds.
    EXPECT_FALSE(leaf.active_in_hierarchy());
}

class BurstRestart : public ::testing::Test {
  protected:
    // Sets up a chain of root, parent and leaf, the lower two holding a burst that has run to 2 s
    // and stopped. The root has none, so a restart from above must pass through an object without
    // particles.
    BurstRestart() {
        root = make("root", {});
        parent = &root->add_child(make("parent", {}));
        leaf = &parent->add_child(make("leaf", {}));
        for (Object* o : {parent, leaf}) {
            o->particles.emplace();
            o->particles->time = 2;
            o->particles->playing = false;
        }
    }
    // Both conditions are needed: playing again, and from time 0 rather than from the 2 s set in
    // the constructor.
    static bool restarted(const Object& o) {
        return o.particles->playing && o.particles->time == 0;
    }

    std::unique_ptr<Object> root;
    // These point into the tree owned by root and must not be used after it has gone.
    Object* parent;
    Object* leaf;
};

TEST_F(BurstRestart, ReactivatingAnObjectRestartsItsBurst) {
    leaf->set_active(false);
    EXPECT_FALSE(restarted(*leaf));
    const unsigned seed = leaf->particles->seed;
    leaf->set_active(true);
    EXPECT_TRUE(restarted(*leaf));
    EXPECT_NE(leaf->particles->seed, seed) << "each restart throws different sparks";
    // A restart goes down the tree from the object that was switched, not up to its parent.
    EXPECT_FALSE(restarted(*parent));
}

TEST_F(BurstRestart, ReactivatingAnAncestorRestartsBurstsBelow) {
    root->set_active(false);
    root->set_active(true);
    EXPECT_TRUE(restarted(*parent));
    EXPECT_TRUE(restarted(*leaf));
}

TEST_F(BurstRestart, SettingActiveWhenAlreadyActiveRestartsNothing) {
    // The call changes no state, and a restart depends on going from inactive to active in the
    // tree.
    leaf->set_active(true);
    EXPECT_FALSE(restarted(*leaf));
}

TEST_F(BurstRestart, StaysStillUntilTheWholeChainIsActive) {
    parent->set_active(false);
    leaf->set_active(false);
    leaf->set_active(true);  // still under an inactive parent
    // The leaf's own flag went from off to on, but the parent keeps it inactive in the tree, so
    // there is nothing to restart yet.
    EXPECT_FALSE(restarted(*leaf));
    leaf->set_active(false);
    parent->set_active(true);  // the leaf itself is still off
    EXPECT_TRUE(restarted(*parent));
    EXPECT_FALSE(restarted(*leaf));
    leaf->set_active(true);
    // Only now do both flags hold, so the restart comes with this last switch, whichever flag it
    // is.
    EXPECT_TRUE(restarted(*leaf));
}

}  // namespace
}  // namespace tq
