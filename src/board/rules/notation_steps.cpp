/*
 * Finds an amount's step for both its text and its score weight, so the two change at the same
 * thresholds.
 */
#include "board/rules/notation_steps.h"

#include <cmath>

namespace tq::rules {

namespace {
const NotationStep* step_of(double amount) {
    for (const NotationStep& s : kNotationSteps)
        if (amount >= s.threshold) return &s;
    return nullptr;
}
}  // namespace

Notation notation(double amount) {
    const NotationStep* s = step_of(amount);
    if (!s) return {amount, ""};
    // Rounded down: 2048 becomes 2 with "K".
    return {std::floor(amount / s->threshold), s->suffix};
}

int64_t score_weight(double value) {
    const NotationStep* s = step_of(value);
    return s ? s->weight : 1;
}

}  // namespace tq::rules
