// The dump's "keys": every stored key once, in key order, with the value last
// stored, however many keys a script has stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

TEST(DumpKeys, EveryStoredKeyOnceInOrderWithItsLastValue) {
    constexpr int kKeys = 4000;
    auto key = [](int i) {
        char name[16];
        std::snprintf(name, sizeof name, "bot.%05d", i);
        return std::string(name);
    };
    std::string script = "start\n";
    // Stored last first, so the order of the dump is the store's, not the script's.
    for (int i = kKeys - 1; i >= 0; --i)
        script += "store int " + key(i) + " " + std::to_string(i) + "\n";
    script += "store int " + key(7) + " -7\nstore float " + key(kKeys) + " 0.5\ndump\n";
    GameHarness h(1);
    ASSERT_EQ(h.run_script(script), 0) << h.errors();
    const std::string dump = h.output();

    // Ours, and only ours, in key order, each once, with its last value.
    std::vector<std::string> ours;
    std::vector<std::string> listed = keys_in_order(dump, 2);
    for (const std::string& k : listed)
        if (k.rfind("bot.", 0) == 0) ours.push_back(k);
    std::vector<std::string> want;
    for (int i = 0; i <= kKeys; ++i) want.push_back(key(i));
    EXPECT_EQ(ours, want) << "an overwritten key is listed once";
    const Json keys = parse_json(dump).at("keys");
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(keys.at(key(i)), i == 7 ? -7 : i) << key(i);
    EXPECT_EQ(keys.at(key(kKeys)), 0.5);
    // Nothing of ours before the block or after it: one run of our keys.
    const auto first = std::find(listed.begin(), listed.end(), key(0));
    ASSERT_NE(first, listed.end());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), first)) << "our keys side by side";
}

}  // namespace
}  // namespace tq::test
