/*
 * Turns linear progress into eased progress with one formula per curve; out_bounce serves both
 * bounce curves, and progress at or beyond either end gives exactly 0 or 1.
 */
#include "engine/ease.h"

namespace tq {

namespace {
constexpr float kBack = 1.70158f;

float out_bounce(float t) {
    // Four parabolas that meet at height 1: at t = 1/d the first gives n/(d*d) = 1 and the second
    // 0.25 + 0.75 = 1.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float ease(Ease e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InBack:
            // Dips below 0 before rising: t = 0.2 gives about -0.046.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::InBounce:
            // The OutBounce curve run backwards and upside down.
            return 1 - out_bounce(1 - t);
        case Ease::OutBounce:
            return out_bounce(t);
    }
    return t;
}

}  // namespace tq
