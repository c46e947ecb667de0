/*
 * Stands in for the platform services during a scripted run: it records what the game asks for,
 * answers as the script dictates, and writes the record out as JSON. Completions are posted to the
 * main queue instead of being called in place, so the caller has returned before it hears the
 * answer. Where a `kept` service is set, calls are passed on to it too, but its results never
 * reach the game. Dumping drains the events and score reports, while counters and pending
 * notifications carry over to the next dump.
 */
#include "driver/scripted_services.h"

#include <algorithm>
#include <cmath>

#include "driver/json_line.h"

namespace tq {

// ---- game services ----

void ScriptedGameServices::sign_in(Completion done) {
    ++sign_ins;
    const bool ok = next_ok_;
    // The outcome is captured at the call, so a later `sign-in` command cannot change a request
    // already queued. `signed_in_` changes only when the task runs, and a failure leaves an
    // earlier sign-in standing. The task holds `this`, so this object must outlive it.
    queue_.post([this, ok, done = std::move(done)] {
        if (ok) signed_in_ = true;
        if (done) done(ok);
    });
}

void ScriptedGameServices::report_score(int64_t score, const std::string& leaderboard_id,
                                        Completion done) {
    reports_.push_back({leaderboard_id, score});
    // The kept service gets an empty completion because `done` is posted below; passing it here as
    // well could answer the game twice.
    if (kept) kept->report_score(score, leaderboard_id, {});
    auto board = std::find_if(boards_.begin(), boards_.end(),
                              [&](const LeaderboardBoard& b) { return b.id == leaderboard_id; });
    if (board == boards_.end()) board = boards_.insert(boards_.end(), {leaderboard_id, {}});
    auto& entries = board->entries;
    // A score already listed is skipped, so it keeps the date of its first report.
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [&](const LeaderboardEntry& e) { return e.score == score; });
    if (!known) {
        // Entries stay sorted from high to low: with 90 and 50 listed, 70 goes in before 50. A
        // score below all others lands at the end, and on a full board it is dropped again at
        // once.
        const auto at = std::find_if(entries.begin(), entries.end(),
                                     [&](const LeaderboardEntry& e) { return e.score < score; });
        entries.insert(at, {"Player", score, format_local(clock_.now()).substr(0, 10)});
        // The screen shows the best few; keep no more than it can.
        if (entries.size() > size_t(LeaderboardScreen::kRows)) entries.pop_back();
    }
    queue_.post([done = std::move(done)] {
        if (done) done(true);
    });
}

void ScriptedGameServices::show_leaderboards() {
    ++screen_opened;
    if (on_show) on_show();
}

std::vector<LeaderboardBoard> ScriptedGameServices::boards() const {
    return boards_;
}

std::vector<ScriptedGameServices::Report> ScriptedGameServices::take_reports() {
    std::vector<Report> out;
    out.swap(reports_);
    return out;
}

// ---- notifications ----

void ScriptedNotifications::cancel_all_shown() {
    ++cancel_shown;
    if (kept) kept->cancel_all_shown();
}

void ScriptedNotifications::cancel_all_pending() {
    ++cancel_pending;
    // `next_id_` is not reset here, so ids handed out earlier are not reused.
    scheduled.clear();
    if (kept) kept->cancel_all_pending();
}

void ScriptedNotifications::register_channel(const NotificationChannel& c) {
    channel = c;
    if (kept) kept->register_channel(c);
}

int ScriptedNotifications::schedule(const GameNotification& n, const std::string& channel_id) {
    scheduled.push_back({n, channel_id});
    if (kept) kept->schedule(n, channel_id);
    // The id comes from this object's own counter, so the game sees the same ids with or without a
    // kept service.
    return next_id_++;
}

// ---- analytics ----

void ScriptedAnalytics::design_event(const std::string& id) {
    events.push_back(id);
    if (kept) kept->design_event(id);
}

void ScriptedAnalytics::ad_event(AdAction action, AdType type, const std::string& ad_sdk_name,
                                 const std::string& placement) {
    if (kept) kept->ad_event(action, type, ad_sdk_name, placement);
    events.push_back(std::string("ad:") + ad_action_name(action) + ":" + ad_type_name(type) + ":" +
                     ad_sdk_name + ":" + placement);
}

std::vector<std::string> ScriptedAnalytics::take_events() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
}

// ---- clock ----

void ScriptedClock::fix(const LocalDateTime& start) {
    start_ = to_instant(start);
    start_game_time_ = engine_.time();
}

LocalDateTime ScriptedClock::now() const {
    if (!start_) return SystemClock().now();
    // Frame times summed in floating point land a hair short of whole seconds.
    const double elapsed = std::floor(engine_.time() - start_game_time_ + 1e-6);
    // Fixed at 12:00:00 when the engine time is 2.0, an engine time of 5.7 gives 3.7, floored to
    // 3, so this returns 12:00:03.
    return local_from_instant(*start_ + std::time_t(elapsed));
}

// ---- the driver's side ----

ScriptedServices::ScriptedServices(Engine& engine)
    : clock(engine), games(engine.main_queue(), clock), ads(engine) {
    // `kept_boards_` is tested when the screen is opened, so `keep_in` may be called after
    // construction. With no screen instance nothing opens, though the request has already been
    // counted.
    games.on_show = [this] {
        if (LeaderboardScreen::instance)
            LeaderboardScreen::instance->open(kept_boards_ ? kept_boards_() : games.boards());
    };
}

std::string ScriptedServices::sign_in_command(const std::vector<std::string>& w) {
    if (w.size() != 2 || (w[1] != "ok" && w[1] != "fail")) return "expected: sign-in ok|fail";
    games.set_sign_in_outcome(w[1] == "ok");
    return {};
}

std::string ScriptedServices::clock_command(const std::vector<std::string>& w, bool started) {
    std::optional<LocalDateTime> t;
    // The size check comes first so that `w[1]` is read only when it exists.
    if (w.size() != 2 || !(t = parse_local(w[1]))) return "expected: clock YYYY-MM-DDTHH:MM:SS";
    if (started) return "clock goes before start";
    clock.fix(*t);
    return {};
}

void ScriptedServices::dump(JsonDoc& j) {
    // Taking the events empties the list, so a second dump shows only what arrived in between.
    j["events"] = analytics.take_events();

    JsonDoc reports = JsonDoc::array();
    for (const auto& r : games.take_reports())
        reports.push_back({{"board", r.board}, {"score", r.score}});
    JsonDoc boards = JsonDoc::object();
    boards["signed_in"] = games.is_signed_in();
    boards["reports"] = std::move(reports);
    boards["screen_opened"] = int64_t(games.screen_opened);
    j["leaderboards"] = std::move(boards);

    JsonDoc n = JsonDoc::object();
    if (const auto& c = notifications.channel) {
        JsonDoc channel = JsonDoc::object();
        channel["id"] = c->id;
        channel["name"] = c->name;
        channel["description"] = c->description;
        channel["importance"] = int64_t(c->importance);
        n["channel"] = std::move(channel);
    } else {
        n["channel"] = nullptr;
    }
    JsonDoc scheduled = JsonDoc::array();
    for (const auto& s : notifications.scheduled) {
        JsonDoc one = JsonDoc::object();
        one["title"] = s.notification.title;
        one["text"] = s.notification.text;
        one["fire"] = format_local(s.notification.fire_time);
        one["channel"] = s.channel;
        scheduled.push_back(std::move(one));
    }
    n["scheduled"] = std::move(scheduled);
    n["cancel_shown"] = int64_t(notifications.cancel_shown);
    n["cancel_pending"] = int64_t(notifications.cancel_pending);
    j["notifications"] = std::move(n);

    ads.dump(j);
}

}  // namespace tq
