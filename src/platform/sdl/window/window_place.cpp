#include "platform/sdl/window/window_place.h"

#include <algorithm>
#include <initializer_list>

namespace tq::sdl {

namespace {

// How much of the title bar must lie on a display for the player to reach it.
constexpr int kGrip = 48, kTitleBar = 32;

int overlap(int a0, int a1, int b0, int b1) {
    return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}

// Shrinks a size to fit a display's usable area, keeping the minimum.
void fit(int& w, int& h, const WindowRect& room) {
    w = std::max(kMinWindowW, std::min(w, room.w));
    h = std::max(kMinWindowH, std::min(h, room.h));
}

}  // namespace

std::optional<RememberedWindow> read_window(SettingsStore& store) {
    const int64_t w = store.get_int("window_w", 0), h = store.get_int("window_h", 0);
    if (w <= 0 || h <= 0 || w > 1 << 16 || h > 1 << 16) return std::nullopt;
    RememberedWindow r;
    const auto coord = [&](const char* key) {
        return int(std::clamp<int64_t>(store.get_int(key, 0), -(1 << 20), 1 << 20));
    };
    r.rect = {coord("window_x"), coord("window_y"), int(w), int(h)};
    r.maximised = store.get_int("window_maximised", 0) == 1;
    return r;
}

void remember_window(SettingsStore& store, const RememberedWindow& window) {
    StoreBatch b;
    b.set_int("window_x", window.rect.x);
    b.set_int("window_y", window.rect.y);
    b.set_int("window_w", window.rect.w);
    b.set_int("window_h", window.rect.h);
    b.set_int("window_maximised", window.maximised ? 1 : 0);
    store.write(b);
}

WindowPlace place_window(const std::optional<RememberedWindow>& remembered,
                         const std::vector<WindowRect>& usable, int default_w, int default_h) {
    WindowPlace place;
    place.rect = {0, 0, std::max(kMinWindowW, default_w), std::max(kMinWindowH, default_h)};
    if (remembered) {
        const WindowRect& r = remembered->rect;
        for (const WindowRect& d : usable) {
            if (d.w <= 0 || d.h <= 0) continue;
            const bool grip = overlap(r.x, r.x + r.w, d.x, d.x + d.w) >= kGrip &&
                              overlap(r.y, r.y + kTitleBar, d.y, d.y + d.h) > 0;
            if (!grip) continue;
            place.rect = r;
            fit(place.rect.w, place.rect.h, d);
            place.rect.x = std::clamp(place.rect.x, d.x, std::max(d.x, d.x + d.w - place.rect.w));
            place.rect.y = std::clamp(place.rect.y, d.y, std::max(d.y, d.y + d.h - place.rect.h));
            place.centred = false;
            place.maximised = remembered->maximised;
            return place;
        }
        // Its display is gone: keep its size and shape, centred on the primary one.
        place.rect.w = r.w;
        place.rect.h = r.h;
        place.maximised = remembered->maximised;
    }
    if (!usable.empty() && usable.front().w > 0 && usable.front().h > 0) {
        // Shrunk as a whole, so the default keeps its 9:16 shape, with room
        // left for the title bar and the frame.
        const WindowRect& d = usable.front();
        const float room_w = float(d.w - 16), room_h = float(d.h - 48);
        const float k =
            std::min({1.0f, room_w / float(place.rect.w), room_h / float(place.rect.h)});
        place.rect.w = std::max(kMinWindowW, int(float(place.rect.w) * k));
        place.rect.h = std::max(kMinWindowH, int(float(place.rect.h) * k));
    }
    return place;
}

}  // namespace tq::sdl
