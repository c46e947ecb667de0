// The game scene's link to the analytics SDK: one component, set up by the
// scene from the services it is given. The events themselves are sent with
// the functions of services/analytics_events.h.
#pragma once

#include "engine/singleton.h"

namespace tq {

class AnalyticsSdk;

// A second copy leaves the first in place.
class Analytics : public Singleton<Analytics, SecondCopy::KeepFirst> {
  public:
    void awake() override { claim_instance(); }

    AnalyticsSdk* sdk = nullptr;  // null: events go nowhere
};

}  // namespace tq
