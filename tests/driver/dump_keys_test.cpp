// The dump's "keys": every stored key once, in key order, with the value last
// stored, however many keys a script has stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

    std::string expected;
    for (int i = 0; i < kKeys; ++i)
        expected += "\"" + key(i) + "\":" + std::to_string(i == 7 ? -7 : i) + ",";
    expected += "\"" + key(kKeys) + "\":0.5";
    EXPECT_NE(dump.find("\"keys\":{"), std::string::npos);
    const size_t at = dump.find(expected);
    ASSERT_NE(at, std::string::npos) << dump.substr(0, 400);
    EXPECT_EQ(dump.find("\"" + key(7) + "\":"), dump.rfind("\"" + key(7) + "\":"))
        << "an overwritten key is listed once";
    // Nothing of ours before the block or after it.
    EXPECT_EQ(dump.find("\"bot."), at);
    EXPECT_EQ(dump.find("\"bot.", at + expected.size()), std::string::npos);
}

}  // namespace
}  // namespace tq::test
