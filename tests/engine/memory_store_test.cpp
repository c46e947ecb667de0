// The in-memory settings store that tests and the no-file fallback use.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"

namespace tq {
namespace {

// The store maps exact string keys to a value that is either an integer or a floating-point
// number, and a write replaces both value and type. Reads take a default, returned when the key is
// absent, holds the other type or holds a non-finite number. Batches collect writes and apply them
// together through write(), while entries() exposes the contents in key order.
TEST(MemoryStore, UnwrittenKeysReadAsTheDefault) {
    MemoryStore store;
    EXPECT_EQ(store.get_int("best", 7), 7);
    EXPECT_EQ(store.get_float("volume", 0.5f), 0.5f);
    EXPECT_TRUE(store.entries().empty());
}

TEST(MemoryStore, ReadsBackWhatWasWrittenAndOverwrites) {
    MemoryStore store;
    store.set_int("best", 2048);
    // 2^40 does not fit in 32 bits, so a store that narrowed its integers would fail here.
    store.set_int("huge", int64_t(1) << 40);
    store.set_float("volume", 0.25f);
    EXPECT_EQ(store.get_int("best", 0), 2048);
    EXPECT_EQ(store.get_int("huge", 0), int64_t(1) << 40);
    EXPECT_EQ(store.get_float("volume", 1), 0.25f);
    store.set_int("best", 4096);
    EXPECT_EQ(store.get_int("best", 0), 4096);
    // Four integer and float writes touched three keys; overwriting "best" added no entry.
    EXPECT_EQ(store.entries().size(), 3u);
}

TEST(MemoryStore, KeyOfTheOtherTypeReadsAsTheDefault) {
    MemoryStore store;
    store.set_int("count", 3);
    store.set_float("ratio", 0.75f);
    // No conversion takes place: the stored 3 is not read as 3.0, nor 0.75 cut to 0.
    EXPECT_EQ(store.get_float("count", -1), -1);
    EXPECT_EQ(store.get_int("ratio", -1), -1);
    // Writing the other type replaces the value and its type.
    store.set_float("count", 1.5f);
    EXPECT_EQ(store.get_int("count", -1), -1);
    EXPECT_EQ(store.get_float("count", -1), 1.5f);
}

TEST(MemoryStore, NonFiniteFloatsAndTheOtherTypeReadAsTheDefaultWithOneLine) {
    log().set_echo(false);
    MemoryStore store;
    const struct {
        const char* key;
        double value;
        const char* says;
    } cases[] = {
        {"nan", std::numeric_limits<double>::quiet_NaN(), "\"nan\" holds NaN"},
        {"inf", std::numeric_limits<double>::infinity(), "\"inf\" holds infinity"},
        {"minus.inf", -std::numeric_limits<double>::infinity(), "\"minus.inf\" holds infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The log is shared by the whole process, so it is emptied for each case to make the count
        // below belong to this key alone.
        log().clear();
        store.set_float(c.key, c.value);
        EXPECT_EQ(store.get_float(c.key, 4.0), 4.0);
        EXPECT_EQ(store.get_float(c.key, 4.0), 4.0);
        // One write and two reads leave a single line, so a value read every frame cannot flood
        // the log. ASSERT also stops the test before lines()[0] is indexed on an empty log.
        ASSERT_EQ(log().lines().size(), 1u);
        EXPECT_TRUE(log().contains(c.says)) << log().lines()[0];
    }
    // The largest and smallest doubles are numbers like any other.
    log().clear();
    store.set_float("max", std::numeric_limits<double>::max());
    store.set_float("min", std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(store.get_float("max", 0), std::numeric_limits<double>::max());
    EXPECT_EQ(store.get_float("min", 0), std::numeric_limits<double>::denorm_min());
    EXPECT_TRUE(log().lines().empty());
}

TEST(MemoryStore, KeysAreExact) {
    MemoryStore store;
    store.set_int("cell_1", 1);
    // Neither a longer key, a prefix nor a different case may match "cell_1".
    EXPECT_EQ(store.get_int("cell_10", -1), -1);
    EXPECT_EQ(store.get_int("cell_", -1), -1);
    EXPECT_EQ(store.get_int("Cell_1", -1), -1);
}

TEST(MemoryStore, BatchWritesEveryEntry) {
    MemoryStore store;
    store.set_int("cell_0", 99);
    StoreBatch batch;
    EXPECT_TRUE(batch.empty());
    for (int i = 0; i < 25; ++i) batch.set_int("cell_" + std::to_string(i), i * 2);
    batch.set_float("score_scale", 1.5f);
    batch.set_int("cell_3", 1000);  // a later entry of the same key wins
    store.write(batch);
    // The batch's 0 for i = 0 replaces the 99 stored earlier.
    EXPECT_EQ(store.get_int("cell_0", -1), 0);
    EXPECT_EQ(store.get_int("cell_24", -1), 48);
    EXPECT_EQ(store.get_int("cell_3", -1), 1000);
    EXPECT_EQ(store.get_float("score_scale", 0), 1.5f);
    // 25 cells, cell_0 to cell_24, plus score_scale; the repeated cell_3 adds nothing.
    EXPECT_EQ(store.entries().size(), 26u);
    store.write(StoreBatch{});
    EXPECT_EQ(store.entries().size(), 26u);
}

TEST(MemoryStore, EntriesAreSortedByKey) {
    MemoryStore store;
    for (const char* key : {"zeta", "alpha", "mid", "Alpha", "alpha2", "b"}) store.set_int(key, 1);
    store.set_float("c", 2);
    std::vector<std::string> keys;
    for (const auto& e : store.entries()) keys.push_back(e.key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Alpha", "alpha", "alpha2", "b", "c", "mid", "zeta"}));
    const auto entries = store.entries();
    // Index 4 is "c", after Alpha, alpha, alpha2 and b: byte order puts capitals first. std::get
    // throws if the entry holds the other type, so the type is checked too.
    EXPECT_EQ(std::get<double>(entries[4].value), 2.0f);
    EXPECT_EQ(std::get<int64_t>(entries[0].value), 1);
}

}  // namespace
}  // namespace tq
