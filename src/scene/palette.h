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
// The glyph on a button, a touch see-through like the button itself.
inline constexpr Color kIconInk{1, 1, 1, 0.95f};

// A colour from 0..255 levels.
constexpr Color rgb(int r, int g, int b, int a = 255) {
    return {float(r) / 255, float(g) / 255, float(b) / 255, float(a) / 255};
}
// The night sky behind the board.
inline constexpr Color kSkyTop = rgb(12, 16, 44);
inline constexpr Color kSkyBottom = rgb(40, 22, 82);
inline constexpr Color kSkyGlow = rgb(74, 58, 158);
// Tiles cast a deep blue-black shadow.
inline constexpr Color kTileShadow = rgb(5, 3, 20, 107);

// Panels over the board: a sheet a little more solid than the bar's, the main
// answer in green, the other answers in the bar's blue.
inline constexpr Color kSheet{0.09f, 0.10f, 0.22f, 0.94f};
inline constexpr Color kDialog{0.11f, 0.12f, 0.27f, 1};  // opaque: dialogs may stack
inline constexpr Color kShade{0, 0, 0, 0.55f};           // under a dialog over another panel
inline constexpr Color kTitle{1, 0.82f, 0.35f, 1};
inline constexpr Color kGo{0.20f, 0.62f, 0.36f, 1};
inline constexpr Color kStop{0.72f, 0.22f, 0.28f, 1};

// The tutorial: the dimming over the board, its box and control, the pointers.
inline constexpr Color kTutorialDim{0.02f, 0.02f, 0.06f, 0.72f};
inline constexpr Color kTutorialBox{0.13f, 0.14f, 0.32f, 0.96f};
inline constexpr Color kTutorialButton{0.22f, 0.62f, 0.36f, 1};
inline constexpr Color kPointerFill{1, 0.95f, 0.88f, 1};
inline constexpr Color kPointerCuff{0.36f, 0.62f, 0.98f, 1};
inline constexpr Color kPointerEdge{0.08f, 0.08f, 0.16f, 1};
inline constexpr Color kArrow{1, 0.84f, 0.22f, 1};

// The results panel's two lines before a new best turns them green.
inline constexpr Color kResultsLine = rgb(92, 100, 160);

// Fireworks of a new best: each shell's outer stars and its inner crackle.
struct FireworkColors {
    Color stars, crackle;
};
inline constexpr FireworkColors kFireworks[] = {
    {rgb(255, 206, 84), rgb(255, 248, 214)},   // gold
    {rgb(255, 92, 160), rgb(255, 210, 120)},   // pink
    {rgb(86, 214, 255), rgb(230, 250, 255)},   // cyan
    {rgb(120, 235, 110), rgb(255, 236, 130)},  // green
    {rgb(255, 140, 60), rgb(255, 230, 180)},   // orange
    {rgb(190, 120, 255), rgb(120, 220, 255)},  // violet
    {rgb(255, 240, 200), rgb(255, 120, 90)},   // white
};

}  // namespace tq::palette
