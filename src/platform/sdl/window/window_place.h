// Where the window opens: the size and place it had when it last closed,
// kept in the settings store, if that still fits one of the displays now
// attached; otherwise the default size, centred.
#pragma once

#include <optional>
#include <vector>

#include "engine/store.h"

namespace tq::sdl {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowPlace {
    WindowRect rect;
    bool centred = true;  // ignore rect.x and rect.y: let SDL centre it
    bool maximised = false;
    bool operator==(const WindowPlace&) const = default;
};

// The smallest window the game allows, in points.
constexpr int kMinWindowW = 180, kMinWindowH = 320;

// What the store remembers of the window ("window_x", "window_y",
// "window_w", "window_h", "window_maximised"); none if it holds no size.
struct RememberedWindow {
    WindowRect rect;
    bool maximised = false;
};
std::optional<RememberedWindow> read_window(SettingsStore& store);
// Writes all the keys in one batch.
void remember_window(SettingsStore& store, const RememberedWindow& window);

// The place to open at. `usable` holds each display's usable bounds (without
// panels and docks), the first being the primary one. A remembered window is
// used when its top edge (the title bar a player drags) lies on a display:
// it is shrunk to fit that display and moved inside it. Otherwise the
// default size, shrunk to fit the primary display, is centred.
WindowPlace place_window(const std::optional<RememberedWindow>& remembered,
                         const std::vector<WindowRect>& usable, int default_w, int default_h);

}  // namespace tq::sdl
