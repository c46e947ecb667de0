#include "platform/sdl/window/window.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <dlfcn.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sdl/raster/app_icon.h"
#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/screenshot.h"
#include "platform/sdl/raster/text.h"
#include "platform/sdl/window/first_frame.h"
#include "platform/sdl/window/frame_clock.h"
#include "platform/sdl/window/input_events.h"
#include "platform/sdl/window/viewport.h"
#include "platform/sdl/window/window_place.h"

namespace tq::sdl {

namespace {

// The Wayland client library SDL loads to look for a compositor prints its
// own complaints on standard error (with no XDG_RUNTIME_DIR, say) before SDL
// moves on; the game says what matters itself. Its log handler is set to one
// that says nothing, in the same library, before SDL opens it.
#ifndef __EMSCRIPTEN__
void log_nothing(const char*, va_list) {}
#endif

void quieten_wayland() {
#ifndef __EMSCRIPTEN__
    void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;  // no Wayland here, nothing to quieten
    using SetHandler = void (*)(void (*)(const char*, va_list));
    // Kept loaded, so the handler stays set for SDL's use of the library.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "wl_log_set_handler_client")))
        set(&log_nothing);
#endif
}

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool video = false;
    ~Sdl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

SDL_Renderer* make_renderer(SDL_Window* w, RendererKind kind) {
    if (kind == RendererKind::Accelerated)
        return SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
}

// The title bar and task switcher icon.
void set_icon(SDL_Window* window, const Emblem& icon, const FontFiles& fonts) {
    if (icon.boxes.empty()) return;
    if (SDL_Surface* s = draw_app_icon(icon, 64, fonts)) {
        SDL_SetWindowIcon(window, s);
        SDL_FreeSurface(s);
    }
}

// Hands the allocator's free pages back to the system, where it can.
void give_back_free_memory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Painting the first frame on a thread, beside SDL's start-up; not where
// no thread can start.
#ifdef __EMSCRIPTEN__
constexpr bool kPaintAhead = false;
#else
constexpr bool kPaintAhead = true;
#endif

// Waits up to ms milliseconds (-1: until one comes) for an event. In a
// browser page the wait gives the browser its turn in short sleeps, checking
// for events between them; SDL itself is told never to sleep there, so the
// program waits in this one place only, which keeps it small (see
// cmake/web.cmake).
bool wait_event(SDL_Event& ev, int ms) {
#ifdef __EMSCRIPTEN__
    constexpr int kStepMs = 8;
    // Even a frame due at once lets the browser show the last one first.
    if (ms == 0) emscripten_sleep(0);
    for (;;) {
        if (SDL_PollEvent(&ev) == 1) return true;
        if (ms == 0) return false;
        const int step = ms < 0 ? kStepMs : std::min(ms, kStepMs);
        emscripten_sleep(unsigned(step));
        if (ms > 0) ms -= step;
    }
#else
    if (ms < 0) return SDL_WaitEvent(&ev) == 1;
    if (ms > 0) return SDL_WaitEventTimeout(&ev, ms) == 1;
    return SDL_PollEvent(&ev) == 1;
#endif
}

std::optional<double> screenshot_time() {
    const char* path = std::getenv("TUMBLEQUIN_SCREENSHOT");
    if (!path || !*path) return std::nullopt;
    const char* after = std::getenv("TUMBLEQUIN_SCREENSHOT_AFTER");
    const double t = after ? std::atof(after) : 0.0;
    return t > 0 ? t : 0.0;
}

}  // namespace

void wake_window() {
    SDL_Event ev{};
    ev.type = SDL_USEREVENT;
    SDL_PushEvent(&ev);  // ignored when no window runs
}

RendererKind pick_renderer(RendererKind asked, const char* env) {
    if (asked != RendererKind::Default) return asked;
    if (env && std::strcmp(env, "accelerated") == 0) return RendererKind::Accelerated;
    if (env && *env && std::strcmp(env, "software") != 0)
        tq::log().line(std::string("window: TUMBLEQUIN_RENDERER=") + env +
                       " is not software or accelerated; using software");
    return RendererKind::Software;
}

int run_window(Engine& engine, const WindowOptions& options, std::function<void()> on_ready) {
    // Fail before a window flashes up if text could not be drawn.
    std::string font_error;
    const std::optional<FontFiles> fonts = find_fonts(&font_error);
    if (!fonts) {
        tq::log().line(font_error);
        return 1;
    }

    // Touches are read as touches; mouse events made from them, and touches
    // made from the mouse, would count a tap twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The app notes SIGINT and SIGTERM itself and ends the loop between frames.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef __EMSCRIPTEN__
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");  // wait_event waits instead
#endif

    const RendererKind kind = pick_renderer(options.renderer, std::getenv("TUMBLEQUIN_RENDERER"));
    // Without this the software renderer presents through a hidden GL
    // texture, loading the whole GL stack for nothing.
    if (kind == RendererKind::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // SDL reads these from the environment; a value the user set wins.
    if (!options.app_id.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", options.app_id.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.app_id.c_str(), 0);
    }

    // The game takes no typed text, so X11's input method needs no compose
    // table; reading the locale's takes longer than drawing the first frame.
    // Set for SDL's start only (and until the first frame's thread, which
    // reads the environment too, is done): programs we open get the user's.
    const bool own_compose = std::getenv("XCOMPOSEFILE") == nullptr;
    if (own_compose) setenv("XCOMPOSEFILE", "/dev/null", 0);

    engine.open_url = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0)
            tq::log().line("window: cannot open " + url + ": " + SDL_GetError());
    };
    const std::optional<RememberedWindow> remembered = read_window(engine.store());
    FrameClock clock(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter());
    InputTranslator input;
    // The first frame is painted on a thread while SDL's video starts, at the
    // size the window opens at unless the display is too small for it.
    std::unique_ptr<FirstFrame> ahead;
    ScreenMap guess;
    std::thread painting;
    const bool paint_ahead =
        kPaintAhead && kind == RendererKind::Software && !(remembered && remembered->maximised);
    if (paint_ahead) {
        const int gw = remembered ? remembered->rect.w : options.width;
        const int gh = remembered ? remembered->rect.h : options.height;
        guess = ScreenMap::make(gw, gh, gw, gh);
        // The backdrop, the longest part of the first paint, starts first.
        if (options.first_backdrop) options.first_backdrop(guess.game.w, guess.game.h);
        engine.camera().screen_w = float(guess.game.w);
        engine.camera().screen_h = float(guess.game.h);
        engine.mark_changed();
        // On the thread the scene loads and runs the loop's first frame (no
        // input has come yet) while a renderer and its fonts are made beside
        // it; then the frame is painted. Until the thread is joined only it
        // touches the engine.
        painting = std::thread([&ahead, &engine, &guess, &fonts, &input, &clock,
                                ready = std::move(on_ready)] {
            auto made = std::async(std::launch::async, [&guess, &fonts] {
                return std::make_unique<FirstFrame>(guess.output_w, guess.output_h,
                                                    SDL_PIXELFORMAT_RGB888, fonts);
            });
            if (ready) ready();
            input.begin_frame(engine.input(), guess);
            input.end_frame(engine.input());
            const FrameSteps first = clock.steps(Wait{}, engine.target_frame_rate(),
                                                 SDL_GetPerformanceCounter(), engine.input().any());
            engine.frame(first.dt);
            ahead = made.get();
            ahead->paint(engine.scene(), engine.camera(), guess.game);
        });
        on_ready = nullptr;
    }
    // Joined before anything else touches the engine, and on every way out.
    bool compose_set = own_compose;
    auto join_painting = [&] {
        if (painting.joinable()) painting.join();
        if (compose_set) unsetenv("XCOMPOSEFILE");
        compose_set = false;
    };
    struct JoinOnExit {
        std::function<void()> join;
        ~JoinOnExit() { join(); }
    } join_on_exit{join_painting};

    Sdl sdl;
    quieten_wayland();
    const bool video = display_named() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (video) sdl.video = true;
    // SDL falls back to a driver that shows nothing when the display it was
    // given cannot be reached; that is no window either, unless asked for.
    const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool blind =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!video || (blind && !(asked && *asked))) {
        join_painting();
        tq::log().line(kNoDisplay);
        return 1;
    }

    // Callbacks handed over from other threads (SDK answers) wake the loop
    // from its wait for input; SDL_PushEvent is safe from any thread.
    const Uint32 wake_event = SDL_RegisterEvents(1);
    struct WakeOnPost {
        MainQueue& queue;
        ~WakeOnPost() { queue.set_waker(nullptr); }
    } wake_on_post{engine.main_queue()};
    if (wake_event != Uint32(-1))
        engine.main_queue().set_waker([wake_event] {
            SDL_Event e{};
            e.type = wake_event;
            SDL_PushEvent(&e);
        });

    // Where it was when it last closed, if that is still on a display.
    std::vector<WindowRect> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    const WindowPlace place = place_window(remembered, displays, options.width, options.height);
    const int at_x = place.centred ? int(SDL_WINDOWPOS_CENTERED) : place.rect.x;
    const int at_y = place.centred ? int(SDL_WINDOWPOS_CENTERED) : place.rect.y;
    // Hidden until its first frame is drawn, so it appears with the game on it.
    sdl.window =
        SDL_CreateWindow(options.title.c_str(), at_x, at_y, place.rect.w, place.rect.h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                             (place.maximised ? SDL_WINDOW_MAXIMIZED : 0));
    if (!sdl.window) {
        join_painting();
        tq::log().line(std::string("window: cannot open a window: ") + SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(sdl.window, kMinWindowW, kMinWindowH);
    // The size and place to remember: the last ones it had while neither
    // maximised nor full screen, and whether it was maximised.
    RememberedWindow kept{place.rect, place.maximised};
    // Going into or out of full screen, the desktop reports sizes of both for
    // a moment after the flags changed: those are not the window's own.
    Uint32 settle_until = 0;
    auto note_place = [&] {
        if (!SDL_TICKS_PASSED(SDL_GetTicks(), settle_until)) return;
        const Uint32 flags = SDL_GetWindowFlags(sdl.window);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED))
            return;
        kept.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        if (kept.maximised) return;
        SDL_GetWindowPosition(sdl.window, &kept.rect.x, &kept.rect.y);
        SDL_GetWindowSize(sdl.window, &kept.rect.w, &kept.rect.h);
    };
    // The painting done ahead is kept when the window's surface is what it
    // was painted for; then its renderer draws into the window's pixels.
    SDL_Surface* window_surface = paint_ahead ? SDL_GetWindowSurface(sdl.window) : nullptr;
    join_painting();
    if (ahead && window_surface) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(sdl.window, &ww, &wh);
        const ScreenMap real = ScreenMap::make(ww, wh, window_surface->w, window_surface->h);
        if (!(real.game == guess.game && real.output_w == guess.output_w &&
              real.output_h == guess.output_h && ahead->adopt(window_surface)))
            ahead.reset();
    } else {
        ahead.reset();
    }
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> own_painter;
    Painter* painter = nullptr;
    // The window's own renderer and a painter on it.
    auto open_renderer = [&]() -> bool {
        sdl.renderer = make_renderer(sdl.window, kind);
        if (!sdl.renderer && kind == RendererKind::Accelerated) {
            tq::log().line(std::string("window: no accelerated renderer (") + SDL_GetError() +
                           "); using software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            sdl.renderer = make_renderer(sdl.window, RendererKind::Software);
        }
        if (!sdl.renderer) {
            tq::log().line(std::string("window: no renderer: ") + SDL_GetError());
            return false;
        }
        renderer = sdl.renderer;
        own_painter = std::make_unique<Painter>(renderer, fonts);
        painter = own_painter.get();
        if (!painter->ok()) {
            tq::log().line(painter->error());
            return false;
        }
        return true;
    };
    if (ahead) {
        renderer = ahead->renderer();
        painter = &ahead->painter();
    } else if (!open_renderer()) {
        return 1;
    }
    // A new size makes a new window surface: the painting done ahead gives
    // way to the window's own renderer, which follows the window's surface.
    auto leave_ahead = [&]() -> bool {
        if (!ahead) return true;
        painter = nullptr;
        ahead.reset();
        return open_renderer();
    };
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    ScreenMap map;
    auto layout = [&] {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(sdl.window, &ww, &wh);
        if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) {
            ow = ww;
            oh = wh;
        }
        map = ScreenMap::make(ww, wh, ow, oh);
        if (options.fill) map.game = {0, 0, map.output_w, map.output_h};
        engine.camera().screen_w = float(map.game.w);
        engine.camera().screen_h = float(map.game.h);
        engine.mark_changed();
    };
    layout();
    tq::log().info("window: " + std::string(info.name ? info.name : "?") + " renderer" +
                   (vsync ? " with vsync" : "") + ", output " + std::to_string(map.output_w) + "x" +
                   std::to_string(map.output_h) + ", game " + std::to_string(map.game.w) + "x" +
                   std::to_string(map.game.h) + (ahead ? ", first frame painted ahead" : ""));

#ifdef __EMSCRIPTEN__
    // The browser gets its turns between opening the window, loading the
    // scene and the first frame: shorter tasks on the page's one thread
    // instead of one long one.
    emscripten_sleep(0);
#endif
    if (on_ready) on_ready();
#ifdef __EMSCRIPTEN__
    emscripten_sleep(0);
#endif

    const char* shot_path = std::getenv("TUMBLEQUIN_SCREENSHOT");
    std::optional<double> shot_at = screenshot_time();

    bool shown = false;
    // The software renderer draws into the window's own pixels, which stay
    // put between frames: a frame repaints and sends only what changed.
    const bool keeps_pixels = info.name && std::strcmp(info.name, "software") == 0;
    std::vector<SDL_Rect> sent;
    auto shoot = [&](double clock_now) {
        if (!shot_at || clock_now < *shot_at) return;
        if (write_renderer_png(renderer, map.game.w, map.game.h, shot_path))
            tq::log().info(std::string("window: screenshot written to ") + shot_path);
        shot_at.reset();
    };
    auto present = [&] {
        if (ahead) {
            // Its renderer draws on a surface SDL does not send by itself.
            SDL_RenderFlush(renderer);
            SDL_UpdateWindowSurface(sdl.window);
        } else {
            SDL_RenderPresent(renderer);
        }
    };
    auto first_shown = [&] {
        shown = true;
        set_icon(sdl.window, options.icon, *fonts);
        if (options.after_first_frame) options.after_first_frame();
    };
    auto draw = [&](double clock_now, bool whole) {
        whole = whole || !keeps_pixels || !shown;
        if (whole) {
            SDL_RenderSetViewport(renderer, nullptr);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            painter->invalidate();
        }
        const SDL_Rect vp{map.game.x, map.game.y, map.game.w, map.game.h};
        SDL_RenderSetViewport(renderer, &vp);
        const std::vector<SDL_Rect>& painted = painter->paint_changes(engine, vp.w, vp.h);
        shoot(clock_now);
        if (!shown) {
            // Drawn to the last pixel before the window maps, so it maps with them.
            SDL_RenderFlush(renderer);
            SDL_ShowWindow(sdl.window);
        }
        if (whole) {
            present();
        } else if (!painted.empty()) {
            SDL_RenderFlush(renderer);
            sent.clear();
            for (const SDL_Rect& r : painted) sent.push_back({r.x + vp.x, r.y + vp.y, r.w, r.h});
            SDL_UpdateWindowSurfaceRects(sdl.window, sent.data(), int(sent.size()));
        }
        if (!shown) first_shown();
    };

    bool need_draw = true;
    bool need_whole = false;
    if (ahead) {
        // The frame painted ahead is the window's first: it maps with it.
        shoot(clock.seconds(SDL_GetPerformanceCounter()));
        SDL_ShowWindow(sdl.window);
        SDL_UpdateWindowSurface(sdl.window);
        first_shown();
        need_draw = false;
    }
    bool settled = false;
    bool visible = true;
    for (;;) {
        const double now = clock.seconds(SDL_GetPerformanceCounter());
        double wake = engine.next_wake();
        if ((need_draw && visible) || input.has_held()) wake = 0;
        if (shot_at && visible) {
            const double due = std::max(0.0, *shot_at - now);
            wake = wake < 0 ? due : std::min(wake, due);
            if (due == 0) need_draw = true;
        }
        const Wait wait = clock.plan(wake, engine.target_frame_rate(), now);

        if (options.stop_requested && options.stop_requested()) break;
        SDL_Event ev;
        bool got = false;
        if (wait.kind == Wait::Input && !settled) {
            // The first time the game rests, the start-up's scratch memory
            // (pictures made once, the sound device's probing) goes back.
            settled = true;
            give_back_free_memory();
        }
        // A stop request comes with wake_window(), so the wait needs no timer.
        got = wait_event(ev, wait.kind == Wait::Input ? -1 : std::max(0, wait.ms));

        LoopRequests req;
        input.begin_frame(engine.input(), map);
        for (bool more = got; more; more = SDL_PollEvent(&ev) == 1)
            input.handle(ev, map, engine.input(), req);
        input.end_frame(engine.input());
        if (req.quit) break;
        for (bool focused : req.focus) engine.application_focus(focused);
        if (req.resized) {
            if (!leave_ahead()) return 1;
            layout();
            need_draw = true;
        }
        if ((req.resized || req.moved) && shown) note_place();
        if (req.device_reset) painter->reset();
        if (req.hidden && shown) visible = false;
        if (req.redraw) {
            need_draw = true;
            visible = true;
        }
        need_whole = need_whole || req.whole;

        // The desktop may take the window out of full screen (or put it in).
        const auto is_full = [&] {
            return (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                   SDL_WINDOW_FULLSCREEN_DESKTOP;
        };
        if (req.resized || req.redraw) engine.set_fullscreen(is_full());

        const FrameSteps steps = clock.steps(wait, engine.target_frame_rate(),
                                             SDL_GetPerformanceCounter(), engine.input().any());
        bool changed = false;
        if (steps.catch_up > 0) {
            // Time owed to routines goes by first, so fresh animations
            // started by this input begin at their first frame.
            const InputSnapshot held = engine.input();
            engine.input().clear();
            engine.frame(steps.catch_up);
            changed = engine.changed();
            engine.input() = held;
        }
        engine.frame(steps.dt);
        changed = changed || engine.changed();
        if (engine.quit_requested()) break;
        if (engine.fullscreen() != is_full()) {
            if (engine.fullscreen()) note_place();  // the last windowed place
            settle_until = SDL_GetTicks() + 1000;
            if (SDL_SetWindowFullscreen(
                    sdl.window, engine.fullscreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
                tq::log().line(std::string("window: cannot change full screen: ") + SDL_GetError());
        }
        if ((changed || need_draw) && visible) {
            // A new size or a lost device paints all of it; the window shown
            // again or uncovered paints only what changed, and its kept
            // pixels go to the screen again.
            draw(clock.seconds(SDL_GetPerformanceCounter()), need_whole);
            if (need_draw && !need_whole && keeps_pixels) {
                SDL_RenderFlush(renderer);
                SDL_UpdateWindowSurface(sdl.window);
            }
            need_draw = need_whole = false;
        } else if (changed) {
            need_draw = true;  // drawn when the window shows again
        }
    }
    if (shown) {
        note_place();
        remember_window(engine.store(), kept);
    }
    if (options.before_close) options.before_close();
    engine.open_url = nullptr;
    painter = nullptr;
    ahead.reset();  // before the window whose pixels it draws on
    return 0;
}

bool display_named(const char* display, const char* wayland_display, const char* video_driver) {
    auto set = [](const char* v) { return v && *v; };
    return set(display) || set(wayland_display) || set(video_driver);
}

bool display_named() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    return display_named(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                         std::getenv("SDL_VIDEODRIVER"));
#endif
}

bool show_message(const std::string& title, const std::string& text) {
    if (!display_named()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                    nullptr) == 0;
}

}  // namespace tq::sdl
