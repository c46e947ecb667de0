// The script driver's dump reports the sounds since the previous dump and how
// many effect objects the scene has made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_boards.h"

namespace tq::test {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The text between `"key":` and its closing bracket; enough for the flat
// arrays and objects read here.
std::string member(const std::string& json, const std::string& key, char open, char close) {
    const std::string head = "\"" + key + "\":" + std::string(1, open);
    const size_t at = json.find(head);
    if (at == std::string::npos) return "<missing " + key + ">";
    const size_t from = at + head.size();
    return json.substr(from, json.find(close, from) - from);
}

// Every value of `"field":` in a run of objects, as text.
std::vector<std::string> fields(const std::string& objects, const std::string& field) {
    std::vector<std::string> out;
    const std::string head = "\"" + field + "\":";
    for (size_t at = objects.find(head); at != std::string::npos; at = objects.find(head, at)) {
        at += head.size();
        const size_t end = objects.find_first_of(",}", at);
        std::string v = objects.substr(at, end - at);
        if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
        out.push_back(v);
    }
    return out;
}

int64_t frame_of(const std::string& json) {
    return std::stoll(fields(json, "frame").at(0));
}

TEST(EffectsDump, ReportsSoundsSinceThePreviousDumpAndThePoolCounts) {
    GameHarness h(12);
    h.start();
    ASSERT_TRUE(h.run(board_line(board_with_group(4)) + "\ndump\ntap 0 0\nframes 3\ndump\ndump\n"));
    const std::vector<std::string> dumps = lines_of(h.output());
    ASSERT_EQ(dumps.size(), 3u) << h.output();

    const int64_t tap_frame = frame_of(dumps[0]) + 1;
    const std::string sounds = member(dumps[1], "sounds", '[', ']');
    EXPECT_EQ(fields(sounds, "clip"), (std::vector<std::string>{"tap", "whoop", "pop", "pop"}));
    const std::vector<std::string> at = fields(sounds, "frame");
    const std::vector<std::string> expected_frames = {
        std::to_string(tap_frame), std::to_string(tap_frame), std::to_string(tap_frame),
        std::to_string(tap_frame + 1)};
    EXPECT_EQ(at, expected_frames);
    EXPECT_EQ(fields(sounds, "voice"), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(member(dumps[1], "pools", '{', '}'), "\"fake\":4,\"explosion\":4");

    // Nothing sounded between the last two dumps.
    EXPECT_EQ(member(dumps[2], "sounds", '[', ']'), "");
    EXPECT_EQ(member(dumps[2], "pools", '{', '}'), "\"fake\":4,\"explosion\":4");
}

TEST(EffectsDump, PoolCountsGrowOnlyByTheShortfall) {
    GameHarness h(13);
    h.start();
    ASSERT_TRUE(h.run(board_line(board_with_group(4)) + "\ntap 0 0\nsettle\nwait 1\n" +
                      board_line(board_with_group(3)) + "\ntap 0 0\nsettle\nwait 1\ndump\n" +
                      board_line(board_with_group(6)) + "\ntap 0 0\ndump\n"));
    const std::vector<std::string> dumps = lines_of(h.output());
    ASSERT_EQ(dumps.size(), 2u) << h.output();
    EXPECT_EQ(member(dumps[0], "pools", '{', '}'), "\"fake\":4,\"explosion\":4");
    EXPECT_EQ(member(dumps[1], "pools", '{', '}'), "\"fake\":6,\"explosion\":6");
    EXPECT_EQ(fields(member(dumps[1], "sounds", '[', ']'), "clip"),
              (std::vector<std::string>{"tap", "whoop", "pop"}));
}

}  // namespace
}  // namespace tq::test
