// The game's colours outside the tile colour rule.
#pragma once

#include "engine/math.h"

namespace tq::palette {

inline constexpr Color kTileFallback{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color kTileText{1, 1, 1, 1};
inline constexpr Color kPreviewText{1, 1, 1, 0.82f};
inline constexpr Color kClose{0.9f, 0.2f, 0.25f, 1};
inline constexpr Color kBoard{0.06f, 0.07f, 0.16f, 0.55f};
inline constexpr Color kPanel{0.10f, 0.11f, 0.24f, 0.85f};
inline constexpr Color kButton{0.16f, 0.18f, 0.36f, 0.95f};
inline constexpr Color kLabel{0.62f, 0.66f, 0.88f, 1};
inline constexpr Color kScore{1, 1, 1, 1};

}  // namespace tq::palette
