// The game's look as scene data: one background behind the board, every icon
// a button shows given by the scene (the sound switch's both states too), the
// tiles' raised-key shadow and the sparks' motion.
#include "scene/look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// The names of the icons shown images carry, in tree order.
std::vector<std::string> shown_icons(const Scene& scene) {
    std::vector<std::string> out;
    scene.visit([&](Object& o) {
        if (o.image && !o.image->icon.empty() && o.active_in_hierarchy())
            out.push_back(o.image->icon);
    });
    return out;
}

TEST(GameLook, OneBackgroundAndEveryShownIconIsTheScenes) {
    GameHarness h;
    h.start();
    const Scene& scene = *h.engine().scene();
    int backgrounds = 0;
    scene.visit([&](Object& o) { backgrounds += o.background && o.active_in_hierarchy(); });
    EXPECT_EQ(backgrounds, 1);

    for (int press = 0; press < 2; ++press) {
        const auto names = shown_icons(scene);
        EXPECT_GE(names.size(), 2u);
        for (const std::string& name : names) {
            const auto it = scene.icons.find(name);
            ASSERT_NE(it, scene.icons.end()) << "no art for " << name;
            EXPECT_FALSE(it->second.parts.empty()) << name;
        }
        ASSERT_TRUE(h.run("press sound"));  // the other state of the switch
    }
    // A new game builds the same look again.
    h.reload();
    EXPECT_EQ(h.engine().scene()->icons.size(), look::icons().size());
}

TEST(GameLook, TilesStandRaisedAndSparksFlyAsTheGameDescribes) {
    GameHarness h;
    h.start();
    const Sprite& face = *h.tile(0, 0).tile_bg->sprite;
    EXPECT_TRUE(face.shadow);
    EXPECT_GT(face.shadow_color.a, 0);
    EXPECT_LT(face.base_shade, 1);
    // The spark the grid makes for a merge.
    const auto spark = h.grid().explosion_template();
    const Object* burst = spark->find_child("upgrade_go");
    ASSERT_TRUE(burst && burst->particles);
    EXPECT_GT(burst->particles->drag, 0);
    EXPECT_GT(burst->particles->fall, 0);
    EXPECT_GT(burst->particles->halo_alpha, 0);
}

TEST(GameLook, TheAppIconIsTheGamesOwnTwoTile) {
    GameHarness h;
    ASSERT_TRUE(
        h.set_board("2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / "
                    "2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128"));
    h.start();
    const Sprite& two = *h.tile(0, 0).tile_bg->sprite;
    const Emblem icon = look::app_icon();
    EXPECT_EQ(icon.label, "2");
    ASSERT_EQ(icon.boxes.size(), 2u);
    const Color face = icon.boxes[1].color, base = icon.boxes[0].color;
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
               std::abs(a.b - b.b) < 1e-4f && a.a == b.a;
    };
    EXPECT_TRUE(near(face, two.color)) << "the face is the 2 tile's colour on the board";
    EXPECT_TRUE(near(base, Color{two.color.r * two.base_shade, two.color.g * two.base_shade,
                                 two.color.b * two.base_shade, two.color.a}))
        << "the underside is shaded as the board's raised tile";
    EXPECT_GT(face.g, face.r) << "green";
    EXPECT_GT(face.g, face.b) << "green";
}

}  // namespace
}  // namespace tq::test
