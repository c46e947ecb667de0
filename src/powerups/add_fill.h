// The clear-one-number bar. For now it only keeps the smallest number on the
// board, which the preview hands it after every settle.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace tq {

// A second copy keeps working beside the first; `instance` stays the first.
class AddFill : public Singleton<AddFill, SecondCopy::KeepFirst> {
  public:
    void awake() override { claim_instance(); }
    void set_current_number(double value) { current_number = value; }

    double current_number = 0;
};

}  // namespace tq
