// Easing curves: each maps progress t in [0, 1] to eased progress.
#pragma once

namespace tq {

enum class Ease { Default, Linear, InQuad, OutQuad, InBack, OutBack, InBounce, OutBounce };

// The default easing is OutQuad: quick start, soft stop.
float ease(Ease e, float t);

}  // namespace tq
