// The desktop's local services in a real game on a data directory: with the
// reminders and the event log held by another program, a new game plays on
// frame after frame, and what it hands the services reaches the files once
// they are free. Built under ThreadSanitizer by scripts/test too.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "driver/script_driver.h"
#include "engine/log.h"
#include "engine/store.h"
#include "platform/headless/recorded_audio.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_notifications.h"
#include "platform/store/store_test_support.h"
#include "scene/game_scene.h"

namespace tq {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Another program's connection holding a file's write lock while it lives.
class Holder {
  public:
    explicit Holder(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // Whatever else still reads or writes the file is waited for.
        sqlite3_busy_timeout(db_, 10000);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Holder() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // Rows of a table as this connection sees them.
    int64_t rows(const char* table) {
        sqlite3_stmt* s = nullptr;
        int64_t n = -1;
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST(LocalServicesInPlay, ANewGameOnHeldFilesNeverWaitsForThemAndNothingIsLost) {
    log().set_echo(false);
    tq::testing::TempDir data;
    {
        // A start before: the files are there, with what it kept.
        MainQueue q;
        local::LocalNotifications n(data.path());
        local::LocalAnalytics a(data.path());
        n.schedule({"Tumblequin", "older", "", "", add_days(SystemClock().now(), 1)}, "ch");
        a.design_event("Start:Play");
    }
    MemoryStore store;
    RecordedAudio audio;
    Engine engine(store, audio);
    engine.random().set_seed(4);
    std::ostringstream out, err;
    ScriptDriver driver(engine, &audio, out, err);
    ScriptedServices& scripted = driver.services();
    local::LocalGameServices games(engine.main_queue(), data.path(), "ada", 0ms, &scripted.clock);
    local::LocalNotifications notifications(data.path(), &scripted.clock);
    local::LocalAnalytics analytics(data.path(), &scripted.clock);
    scripted.keep_in(&games, &notifications, &analytics, {});
    register_game_scenes(engine, scripted.set());

    // The frames are counted; each is also timed, for the figure the test prints.
    // A frame that waited on a held file would wait out its 2 s busy timeout.
    int frames = 0;
    std::chrono::steady_clock::duration longest{};
    auto timed = [&](const std::function<bool()>& frame) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = frame();
        longest = std::max(longest, std::chrono::steady_clock::now() - t0);
        ++frames;
        return ok;
    };
    auto play = [&](int n) {
        for (int i = 0; i < n; ++i)
            timed([&] {
                driver.clock().step();
                return true;
            });
    };
    int64_t pending_while_held = -1, events_while_held = -1;
    // Each service's thread opens and checks its file as it starts, and makes
    // the service's first write there (the due reminders, the session's
    // number). The other program takes the files only once those are done, so
    // that what it holds them against is the game's play alone: a read waits
    // for everything the service's thread was given before it.
    ASSERT_EQ(notifications.pending().size(), 1u) << "the older reminder";
    ASSERT_EQ(analytics.events().size(), 1u) << "the older event";
    {
        Holder reminders(data.path() / local::LocalNotifications::kFileName);
        Holder events(data.path() / local::LocalAnalytics::kFileName);
        timed([&] {
            driver.start();  // the scene's load hands the reminders nine calls
            return true;
        });
        ASSERT_TRUE(timed([&] { return driver.run_line("store int tutorial 0", 1); }));
        ASSERT_TRUE(timed([&] { return driver.run_line("begin", 2); })) << err.str();
        driver.tap_cell(0, 0);
        play(120);
        ASSERT_TRUE(timed([&] { return driver.press("menu"); }));
        play(60);
        ASSERT_TRUE(timed([&] { return driver.press("play"); }));
        play(60);
        ASSERT_TRUE(timed([&] { return driver.press("new-game"); })) << err.str();
        play(180);  // the new game's scene load, and play on it
        pending_while_held = reminders.rows("pending");
        events_while_held = events.rows("events");
    }  // the other program lets go
    EXPECT_GT(frames, 420);
    EXPECT_EQ(scripted.notifications.cancel_pending, 2) << "no new game: one scene load only";
    EXPECT_EQ(pending_while_held, 1) << "the file was written while it was held";
    EXPECT_EQ(events_while_held, 1);
    const double longest_ms = std::chrono::duration<double, std::milli>(longest).count();
    RecordProperty("longest_frame_ms", std::to_string(longest_ms));
    std::printf("%d frames on held files, the longest %.2f ms\n", frames, longest_ms);
    EXPECT_LT(longest_ms, 1000.0) << "a frame waited for a held file";

    // Once free, the files hold what the game handed over: the new game's six
    // reminders (the older one cancelled) and every event, none lost.
    const auto pending = notifications.pending();
    EXPECT_EQ(pending.size(), 6u);
    for (const auto& p : pending) EXPECT_EQ(p.text, "BORED? Let's play one round!");
    EXPECT_GT(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events().size(), 1 + scripted.analytics.events.size())
        << "every event of the run, after the older one";
    for (const std::string& line : log().lines())
        EXPECT_EQ(line.find("not kept"), std::string::npos) << line;
}

}  // namespace
}  // namespace tq
