// What the desktop's services cost the main thread: opening their files at
// start-up, and a scene load's reminders and events.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_notifications.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_dir(const char* name) {
    const fs::path d = fs::temp_directory_path() / (std::string("tq_bench_") + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The three services opened on an existing data directory, as at every start.
void BM_OpenTheServices(benchmark::State& state) {
    tq::log().set_echo(false);
    const fs::path dir = bench_dir("open");
    tq::MainQueue queue;
    { tq::local::LocalGameServices g(queue, dir, "bench"); }
    for (auto _ : state) {
        tq::local::LocalGameServices games(queue, dir, "bench");
        tq::local::LocalNotifications notifications(dir);
        tq::local::LocalAnalytics analytics(dir);
        benchmark::DoNotOptimize(&games);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenTheServices)->Unit(benchmark::kMillisecond);

// A scene load's reminders: clear both kinds, the channel, six reminders.
void BM_RescheduleTheReminders(benchmark::State& state) {
    tq::log().set_echo(false);
    const fs::path dir = bench_dir("reminders");
    tq::local::LocalNotifications n(dir);
    tq::NotificationChannel channel;
    channel.id = "reminder.channel";
    channel.name = channel.description = "Reminder";
    const tq::LocalDateTime now = tq::SystemClock().now();
    for (auto _ : state) {
        n.cancel_all_shown();
        n.cancel_all_pending();
        n.register_channel(channel);
        for (int day : {1, 2, 3, 5, 7, 14})
            n.schedule({"Tumblequin", "BORED? Let's play one round!", "small_icon", "large_icon",
                        tq::add_days(now, day)},
                       channel.id);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RescheduleTheReminders)->Unit(benchmark::kMillisecond);

// A board build's 49 events as the game thread sees them: queued, not written.
void BM_SendABoardBuildsEvents(benchmark::State& state) {
    tq::log().set_echo(false);
    const fs::path dir = bench_dir("events");
    tq::local::LocalAnalytics a(dir);
    for (auto _ : state)
        for (int i = 0; i < 49; ++i) a.design_event("TileNumber:16");
    a.finish_pending();
    fs::remove_all(dir);
}
BENCHMARK(BM_SendABoardBuildsEvents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
