// The clear-one-number bar: a fill in the colour of the smallest number on
// the board, and that number in the short notation. The preview hands it the
// number after every refresh; using the power-up drains the bar and clears
// every tile holding that number.
#pragma once

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace tq {

// A second copy keeps working beside the first; `instance` stays the first.
class AddFill : public Singleton<AddFill, SecondCopy::KeepFirst> {
  public:
    void awake() override { claim_instance(); }

    // The number the power-up would clear, shown in its colour. The fill stays.
    void set_current_number(double c);
    // Uses the power-up: the bar drains while the board clears current_number.
    void remove_tiles();
    // Raises the fill by k / total, kept within 0..1.
    void add_fill_amount(float k);

    Object* filling = nullptr;  // UI image: the bar
    Object* text = nullptr;     // UI text: current_number in the short notation
    double current_number = 0;
    float total = 10;
};

}  // namespace tq
