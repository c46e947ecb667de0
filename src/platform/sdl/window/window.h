// The desktop window: a resizable portrait window that letterboxes the game
// to 9:16, feeds it mouse, touch and the back key, and draws only when
// something changed, sleeping in the event queue while the board is still.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/look.h"

namespace tq::sdl {

enum class RendererKind { Default, Software, Accelerated };

struct WindowOptions {
    int width = 540, height = 960;  // window size in points; shrunk to fit the screen
    std::string title;
    Emblem icon;  // the title bar's icon; one with no boxes leaves the desktop's default
    // Default: $TUMBLEQUIN_RENDERER ("software" or "accelerated") if set,
    // else the software renderer, which starts faster and uses less memory.
    RendererKind renderer = RendererKind::Default;
    // The window's class on X11 and app id on Wayland, by which a desktop
    // matches it to the installed desktop entry; empty leaves SDL's default.
    std::string app_id;
    // The game takes the whole window rather than the largest 9:16 box in it:
    // a phone's screen, on which the scene keeps its edges anchored.
    bool fill = false;
    // Runs once the first frame is on screen: the place for start-up work
    // the player need not wait for (opening the sound device).
    std::function<void()> after_first_frame;
    // Runs at start-up, before the scene loads, with the size in pixels the
    // game most likely has in its first frame (or, when the frame is not
    // painted ahead, has): the place to start working out that frame's
    // backdrop (rasterise_background_early, or _in_turns on a page).
    std::function<void(int w, int h)> first_backdrop;
    // Runs when the loop ends, before the window and SDL's video go away.
    std::function<void()> before_close;
    // Asked between frames and after each wake: true ends the loop as
    // closing the window does (a signal noted by the app, which then calls
    // wake_window() so a still board needs no timer). SDL's own signal
    // handlers stay off.
    std::function<bool()> stop_requested;
};

// Wakes the window's loop from its wait for input; safe from any thread.
void wake_window();

// The renderer a Default choice resolves to, given $TUMBLEQUIN_RENDERER's value (or null).
RendererKind pick_renderer(RendererKind asked, const char* env);

// Opens the window, calls on_ready once the camera has its screen size (the
// place to load the first scene), and runs frames until the window is closed
// or the game quits. Returns the process exit code: 1 when there is no
// display, no renderer or no font, each said in one log line.
//
// Also reads $TUMBLEQUIN_SCREENSHOT (a PNG path) and
// $TUMBLEQUIN_SCREENSHOT_AFTER (seconds, default 0): the frame drawn at that
// time is written there, and the game plays on.
int run_window(Engine& engine, const WindowOptions& options, std::function<void()> on_ready = {});

// The one line a window start with no display ends with.
inline constexpr const char* kNoDisplay =
    "no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless";

// Whether a window can open, from the environment alone: DISPLAY or
// WAYLAND_DISPLAY names one, or SDL_VIDEODRIVER asks for a driver by name
// (its offscreen and dummy drivers, which show nothing, only so).
bool display_named(const char* display, const char* wayland_display, const char* video_driver);
bool display_named();

// A small dialog with one line and an OK button, when a display is there to
// show it on (a copy started from the desktop has no terminal to say it on);
// it returns once the player closes it. False when nothing could be shown.
bool show_message(const std::string& title, const std::string& text);

}  // namespace tq::sdl
