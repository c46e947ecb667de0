// The script driver's dump reports the sounds since the previous dump and how
// many effect objects the scene has made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_boards.h"
#include "support/dump_json.h"

namespace tq::test {
namespace {

// One field of each object of an array: the sounds' clips, frames or voices.
template <typename T>
std::vector<T> each(const Json& objects, const char* field) {
    std::vector<T> out;
    for (const Json& o : objects) out.push_back(o.at(field).get<T>());
    return out;
}

TEST(EffectsDump, ReportsSoundsSinceThePreviousDumpAndThePoolCounts) {
    GameHarness h(12);
    h.start();
    ASSERT_TRUE(h.run(board_line(board_with_group(4)) + "\ndump\ntap 0 0\nframes 3\ndump\ndump\n"));
    const std::vector<Json> dumps = json_lines(h.output());
    ASSERT_EQ(dumps.size(), 3u) << h.output();

    const int64_t tap_frame = dumps[0].at("frame").get<int64_t>() + 1;
    const Json& sounds = dumps[1].at("sounds");
    EXPECT_EQ(each<std::string>(sounds, "clip"),
              (std::vector<std::string>{"tap", "whoop", "pop", "pop"}));
    EXPECT_EQ(each<int64_t>(sounds, "frame"),
              (std::vector<int64_t>{tap_frame, tap_frame, tap_frame, tap_frame + 1}));
    EXPECT_EQ(each<int64_t>(sounds, "voice"), (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(dumps[1].at("pools"), json(R"({"fake":4,"explosion":4})"));

    // Nothing sounded between the last two dumps.
    EXPECT_EQ(dumps[2].at("sounds"), json("[]"));
    EXPECT_EQ(dumps[2].at("pools"), json(R"({"fake":4,"explosion":4})"));
}

TEST(EffectsDump, PoolCountsGrowOnlyByTheShortfall) {
    GameHarness h(13);
    h.start();
    ASSERT_TRUE(h.run(board_line(board_with_group(4)) + "\ntap 0 0\nsettle\nwait 1\n" +
                      board_line(board_with_group(3)) + "\ntap 0 0\nsettle\nwait 1\ndump\n" +
                      board_line(board_with_group(6)) + "\ntap 0 0\ndump\n"));
    const std::vector<Json> dumps = json_lines(h.output());
    ASSERT_EQ(dumps.size(), 2u) << h.output();
    EXPECT_EQ(dumps[0].at("pools"), json(R"({"fake":4,"explosion":4})"));
    EXPECT_EQ(dumps[1].at("pools"), json(R"({"fake":6,"explosion":6})"));
    EXPECT_EQ(each<std::string>(dumps[1].at("sounds"), "clip"),
              (std::vector<std::string>{"tap", "whoop", "pop"}));
}

}  // namespace
}  // namespace tq::test
