// The desktop's analytics: every event is appended, with its local time and
// the session it belongs to, to a log in the data directory that never leaves
// the machine. The log keeps the most recent kMaxEvents; older ones are
// dropped first. Writes happen on the service's own thread, in batches.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/local/local_db.h"
#include "platform/local/service_file.h"
#include "services/analytics_sdk.h"
#include "services/wall_clock.h"

namespace tq::local {

struct LoggedEvent {
    int64_t seq = 0;
    std::string time;  // local time, "YYYY-MM-DDTHH:MM:SS"
    int64_t session = 0;
    std::string kind;  // "design" or "ad"
    std::string id;    // the design id, or the ad event's four fields joined by colons
};

class LocalAnalytics final : public AnalyticsSdk {
  public:
    static constexpr int64_t kMaxEvents = 5000;
    static constexpr const char* kFileName = "events.sqlite3";

    // Each service opened is one session: the previous session's number plus one.
    explicit LocalAnalytics(const std::filesystem::path& dir, const WallClock* clock = nullptr);

    void initialize() override {}
    void design_event(const std::string& id) override;
    void ad_event(AdAction action, AdType type, const std::string& ad_sdk_name,
                  const std::string& placement) override;

    // This session's number, once the file has told it.
    int64_t session() {
        file_.drain();
        return session_;
    }
    // Every kept event, oldest first, after writing what is still queued.
    std::vector<LoggedEvent> events();
    void finish_pending() { file_.drain(); }

  private:
    void append(const char* kind, const std::string& id);

    const WallClock& clock_;
    std::atomic<int64_t> session_{1};  // set on the service's thread
    ServiceFile file_;                 // last: its thread stops before the rest goes
};

const FileLayout& events_layout();
std::vector<LoggedEvent> read_events(LocalDb& db);

}  // namespace tq::local
