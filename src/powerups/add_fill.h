// The clear-one-number bar. For now it only keeps the smallest number on the
// board, which the preview hands it after every settle.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/object.h"

namespace tq {

class AddFill : public Component {
  public:
    ~AddFill() override {
        if (instance == this) instance = nullptr;
    }
    void awake() override {
        if (!instance) instance = this;
    }
    void set_current_number(double value) { current_number = value; }

    static inline AddFill* instance = nullptr;
    double current_number = 0;
};

}  // namespace tq
