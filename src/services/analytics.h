// What the game sends to the analytics SDK. The SDK itself sits behind the
// Analytics interface; until one is plugged in, events go nowhere.
#pragma once

#include <string>

namespace tq {

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void initialize() = 0;
    virtual void design_event(const std::string& id) = 0;
};

// The sink the game reports to; null means no analytics.
void set_analytics(Analytics* sink);
Analytics* analytics();

// Game-side helpers: safe to call with no sink.
void analytics_initialize();
void analytics_design_event(const std::string& id);

}  // namespace tq
