// The game scene's link to the analytics SDK: one component, set up by the
// scene from the services it is given. The events themselves are sent with
// the functions of services/analytics_events.h.
#pragma once

#include "engine/object.h"

namespace tq {

class AnalyticsSdk;

class Analytics : public Component {
  public:
    ~Analytics() override {
        if (instance == this) instance = nullptr;
    }
    // A second copy leaves the first in place.
    void awake() override {
        if (!instance) instance = this;
    }

    static inline Analytics* instance = nullptr;
    AnalyticsSdk* sdk = nullptr;  // null: events go nowhere
};

}  // namespace tq
