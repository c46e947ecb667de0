// Analytics and leaderboards that keep what the game sends them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "services/analytics.h"
#include "services/leaderboards.h"

namespace tq::test {

// Both doubles append each event or score to a public vector in call order and never clear it, so
// a test reads totals since construction.
class RecordingAnalytics final : public Analytics {
  public:
    void initialize() override { ++initialized; }
    void design_event(const std::string& id) override { events.push_back(id); }
    int count_prefix(const std::string& prefix) const {
        int n = 0;
        // rfind from position 0 can match only at the start, so "a:" counts "a:b" but not "b:a:".
        // An empty prefix counts every event.
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
    int initialized = 0;
    std::vector<std::string> events;
};

class RecordingBoards final : public Leaderboards {
  public:
    void submit(const std::string& id, float score) override { submitted.push_back({id, score}); }
    std::vector<std::pair<std::string, float>> submitted;
};

}  // namespace tq::test
