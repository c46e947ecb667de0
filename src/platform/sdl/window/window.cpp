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
#include "platform/sdl/raster/background_raster.h"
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

// On a page the software renderer paints a picture of the canvas's own
// pixels and sends what it painted to the canvas's 2D context: SDL's own
// window surface there has the page's CSS pixels, a blurred picture on a
// phone's screen. Elsewhere it paints on the window's surface.
constexpr bool canvas_frame() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

#ifdef __EMSCRIPTEN__
// A rect of a picture (rows of R, G, B and a byte the canvas would take as
// alpha, pitch bytes apart) onto the page's canvas at the same place, opaque.
EM_JS(void, put_on_canvas, (int x, int y, int w, int h, const uint8_t* pixels, int pitch), {
    var canvas = Module.canvas;
    if (!Module.tqCanvas2d || Module.tqCanvas2d.canvas != canvas)
        Module.tqCanvas2d = canvas.getContext("2d", {alpha : false});
    var image = Module.tqCanvas2d.createImageData(w, h);
    var data = image.data;
    for (var row = 0; row < h; ++row) {
        var at = pixels + (y + row) * pitch + x * 4;
        data.set(HEAPU8.subarray(at, at + w * 4), row * w * 4);
    }
    var words = new Uint32Array(data.buffer);
    for (var i = 0; i < words.length; ++i) words[i] |= 0xff000000;
    Module.tqCanvas2d.putImageData(image, x, y);
});
#endif

// In a browser page, lets the browser have a turn (paint, input, its own
// work) before the next step of the start; elsewhere nothing.
void give_browser_turn() {
#ifdef __EMSCRIPTEN__
    emscripten_sleep(0);
#endif
}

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

// What a turn of the loop does after reading the window's events.
enum class Next { go_on, quit, fail };

// One run of the window, step by step: open (the first frame's thread started
// beside SDL's video and the hidden window), adopt the first frame, then
// turns of pump events, step, paint and present, until quit.
class WindowRun {
  public:
    WindowRun(Engine& engine, const WindowOptions& options, std::function<void()> on_ready)
        : engine_(engine), options_(options), on_ready_(std::move(on_ready)) {}
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // The steps in their order; the process exit code.
    int run();

  private:
    // ---- the steps ----

    // Fonts, SDL's hints, the first frame's thread, SDL's video and the
    // hidden window. False, with one log line, when there is no window.
    bool open();
    // The painting done ahead is kept when the window's surface is what it
    // was painted for; then its renderer draws into the window's pixels.
    // Otherwise the window's own renderer and a painter on it.
    bool adopt_first_frame();
    // The scene loads here unless it loaded on the first frame's thread.
    void ready();
    // The frame painted ahead is the window's first: it maps with it.
    void show_first_frame();
    // How long to wait for the next turn: not at all while a frame is owed,
    // until the screenshot's time, or until the engine's next wake.
    Wait plan_wait();
    // Waits as planned, then turns every event that came into the input
    // snapshot and what the loop is asked to do.
    LoopRequests pump_events(const Wait& wait);
    // What the window's events ask for: closing, focus, a new size or place,
    // a lost device, hiding and showing, full screen from the desktop.
    Next apply(const LoopRequests& req);
    // Runs the engine's frame (after the time owed to routines), then
    // follows the game into or out of full screen. Whether the frame changed
    // anything; nullopt when the game asked to quit.
    std::optional<bool> step(const Wait& wait);
    // Paints the frame into the renderer: all of it when whole, else only
    // what changed. The rects painted, in the game's box.
    const std::vector<SDL_Rect>& paint(double clock_now, bool whole);
    // Sends the painted frame to the screen: the whole of it, or only the
    // rects painted. The first one maps the window.
    void present(bool whole, const std::vector<SDL_Rect>& painted);
    // The window's place is kept for the next start; the window goes after
    // the painting that draws on its pixels.
    void quit();

    // ---- what the steps share ----

    // The first frame is painted on a thread while SDL's video starts, at the
    // size the window opens at unless the display is too small for it.
    void start_painting_ahead();
    // Joined before anything else touches the engine, and on every way out.
    void join_painting();
    // The window's own renderer and a painter on it.
    bool open_renderer();
    // A new size makes a new window surface: the painting done ahead gives
    // way to the window's own renderer, which follows the window's surface.
    bool leave_ahead();
    // The game's box in the window, and the camera's screen size.
    void layout();
    // The whole picture to the screen, from either renderer.
    void present_whole();
    // Rects of the software renderer's picture to the screen: the window's
    // surface, or on a page the canvas.
    void send_rects(const SDL_Rect* rects, int n);
    void send_whole();
    // The window's icon and the after-first-frame work, once it is on screen.
    void first_shown();
    // The size and place to remember: the last ones it had while neither
    // maximised nor full screen, and whether it was maximised.
    void note_place();
    // The frame drawn at the screenshot's time goes to its file, once.
    void shoot(double clock_now);
    SDL_Rect game_box() const;
    bool full_screen() const;
    // How long after a paint motion's next paint may come: the game's paint
    // rate for motion, a few ms short so that at 60 frames it falls on a
    // frame; 0 while it asks for none.
    double paint_gap() const;
    // `dt` as one frame, or, split, as the frames of the target rate it holds.
    bool run_frames(double dt, bool split);

    Engine& engine_;
    const WindowOptions& options_;
    std::function<void()> on_ready_;
    std::optional<FontFiles> fonts_;
    RendererKind kind_ = RendererKind::Software;
    bool compose_set_ = false;  // XCOMPOSEFILE is ours until the first frame's thread is done
    std::optional<RememberedWindow> remembered_;
    FrameClock clock_{1, 0};  // started in open(), where the first frame's time begins
    InputTranslator input_;
    bool paint_ahead_ = false;
    ScreenMap guess_;  // the window's likely size, which the first frame is painted at
    std::thread painting_;
    bool waker_set_ = false;

    // Declared before what draws on the window, so it goes after them.
    Sdl sdl_;
    std::unique_ptr<FirstFrame> ahead_;
    // On a page, the software renderer's picture at the canvas's own pixels,
    // sent to the canvas's 2D context (canvas_frame()).
    std::unique_ptr<FirstFrame> canvas_;
    std::unique_ptr<Painter> own_painter_;
    SDL_Renderer* renderer_ = nullptr;
    Painter* painter_ = nullptr;
    ScreenMap map_;
    RememberedWindow kept_{};
    // Going into or out of full screen, the desktop reports sizes of both for
    // a moment after the flags changed: those are not the window's own.
    Uint32 settle_until_ = 0;
    bool keeps_pixels_ = false;
    const char* shot_path_ = nullptr;
    std::optional<double> shot_at_;
    std::vector<SDL_Rect> sent_;
    bool shown_ = false;
    bool visible_ = true;
    bool settled_ = false;
    bool need_draw_ = true;
    bool need_whole_ = false;
    // A change left for the next paint that motion's paint rate allows; and
    // the frames slept through until then, run when the loop wakes.
    bool paint_owed_ = false;
    bool batched_ = false;
    double last_paint_ = -1e9;
};

WindowRun::~WindowRun() {
    // The first frame's thread is joined on every way out, before the
    // engine it touches is used by anyone else.
    join_painting();
    if (waker_set_) engine_.main_queue().set_waker(nullptr);
}

int WindowRun::run() {
    if (!open() || !adopt_first_frame()) return 1;
    ready();
    show_first_frame();
    for (;;) {
        const Wait wait = plan_wait();
        if (options_.stop_requested && options_.stop_requested()) break;
        const LoopRequests req = pump_events(wait);
        const Next next = apply(req);
        if (next == Next::fail) return 1;
        if (next == Next::quit) break;
        const std::optional<bool> changed = step(wait);
        if (!changed) break;
        const double now = clock_.seconds(SDL_GetPerformanceCounter());
        // Motion alone waits for its paint's turn; input, a window to fill
        // again and the end of that motion are painted at once.
        const bool waits = (*changed || paint_owed_) && !need_draw_ && shown_ &&
                           !engine_.input().any() && now - last_paint_ < paint_gap();
        if (waits && visible_) {
            paint_owed_ = true;
        } else if ((*changed || need_draw_ || paint_owed_) && visible_) {
            // A new size or a lost device paints all of it; the window shown
            // again or uncovered paints only what changed, and its kept
            // pixels go to the screen again.
            const bool whole = need_whole_ || !keeps_pixels_ || !shown_;
            if (canvas_ && !shown_) {
                // On a page the first frame is made in turns of the
                // browser: the backdrop, what lies on it, the rest, then
                // its trip to the canvas.
                painter_->prepare_backdrop(engine_.scene(), map_.game.w, map_.game.h);
                give_browser_turn();
                painter_->prepare(engine_, map_.game.w, map_.game.h);
                give_browser_turn();
            }
            const std::vector<SDL_Rect>& painted = paint(now, whole);
            if (canvas_ && !shown_) give_browser_turn();
            present(whole, painted);
            if (need_draw_ && !need_whole_ && keeps_pixels_) {
                SDL_RenderFlush(renderer_);
                send_whole();
            }
            need_draw_ = need_whole_ = paint_owed_ = false;
            last_paint_ = now;
        } else if (*changed || paint_owed_) {
            need_draw_ = true;  // drawn when the window shows again
            paint_owed_ = false;
        }
    }
    quit();
    return 0;
}

bool WindowRun::open() {
    // Fail before a window flashes up if text could not be drawn.
    std::string font_error;
    fonts_ = find_fonts(&font_error);
    if (!fonts_) {
        tq::log().line(font_error);
        return false;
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

    kind_ = pick_renderer(options_.renderer, std::getenv("TUMBLEQUIN_RENDERER"));
    // Without this the software renderer presents through a hidden GL
    // texture, loading the whole GL stack for nothing.
    if (kind_ == RendererKind::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // SDL reads these from the environment; a value the user set wins.
    if (!options_.app_id.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", options_.app_id.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.app_id.c_str(), 0);
    }

    // The game takes no typed text, so X11's input method needs no compose
    // table; reading the locale's takes longer than drawing the first frame.
    // Set for SDL's start only (and until the first frame's thread, which
    // reads the environment too, is done): programs we open get the user's.
    compose_set_ = std::getenv("XCOMPOSEFILE") == nullptr;
    if (compose_set_) setenv("XCOMPOSEFILE", "/dev/null", 0);

    engine_.open_url = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0)
            tq::log().line("window: cannot open " + url + ": " + SDL_GetError());
    };
    remembered_ = read_window(engine_.store());
    clock_ = FrameClock(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter());
    start_painting_ahead();

    quieten_wayland();
    const bool video = display_named() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (video) sdl_.video = true;
    // SDL falls back to a driver that shows nothing when the display it was
    // given cannot be reached; that is no window either, unless asked for.
    const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool blind =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!video || (blind && !(asked && *asked))) {
        join_painting();
        tq::log().line(kNoDisplay);
        return false;
    }

    // Callbacks handed over from other threads (SDK answers) wake the loop
    // from its wait for input; SDL_PushEvent is safe from any thread.
    const Uint32 wake_event = SDL_RegisterEvents(1);
    waker_set_ = true;
    if (wake_event != Uint32(-1))
        engine_.main_queue().set_waker([wake_event] {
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
    const WindowPlace place = place_window(remembered_, displays, options_.width, options_.height);
    const int at_x = place.centred ? int(SDL_WINDOWPOS_CENTERED) : place.rect.x;
    const int at_y = place.centred ? int(SDL_WINDOWPOS_CENTERED) : place.rect.y;
    // Hidden until its first frame is drawn, so it appears with the game on it.
    sdl_.window =
        SDL_CreateWindow(options_.title.c_str(), at_x, at_y, place.rect.w, place.rect.h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                             (place.maximised ? SDL_WINDOW_MAXIMIZED : 0));
    if (!sdl_.window) {
        join_painting();
        tq::log().line(std::string("window: cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(sdl_.window, kMinWindowW, kMinWindowH);
    kept_ = {place.rect, place.maximised};
    return true;
}

void WindowRun::start_painting_ahead() {
    paint_ahead_ =
        kPaintAhead && kind_ == RendererKind::Software && !(remembered_ && remembered_->maximised);
    if (!paint_ahead_) return;
    const int gw = remembered_ ? remembered_->rect.w : options_.width;
    const int gh = remembered_ ? remembered_->rect.h : options_.height;
    guess_ = ScreenMap::make(gw, gh, gw, gh);
    // The backdrop, the longest part of the first paint, starts first.
    if (options_.first_backdrop) options_.first_backdrop(guess_.game.w, guess_.game.h);
    engine_.camera().screen_w = float(guess_.game.w);
    engine_.camera().screen_h = float(guess_.game.h);
    engine_.mark_changed();
    // On the thread the scene loads and runs the loop's first frame (no
    // input has come yet) while a renderer and its fonts are made beside
    // it; then the frame is painted. Until the thread is joined only it
    // touches the engine.
    painting_ = std::thread([this, ready = std::move(on_ready_)] {
        auto made = std::async(std::launch::async, [this] {
            return std::make_unique<FirstFrame>(guess_.output_w, guess_.output_h,
                                                SDL_PIXELFORMAT_RGB888, fonts_);
        });
        if (ready) ready();
        input_.begin_frame(engine_.input(), guess_);
        input_.end_frame(engine_.input());
        const FrameSteps first = clock_.steps(Wait{}, engine_.target_frame_rate(),
                                              SDL_GetPerformanceCounter(), engine_.input().any());
        engine_.frame(first.dt);
        ahead_ = made.get();
        ahead_->paint(engine_.scene(), engine_.camera(), guess_.game);
    });
    on_ready_ = nullptr;
}

void WindowRun::join_painting() {
    if (painting_.joinable()) painting_.join();
    if (compose_set_) unsetenv("XCOMPOSEFILE");
    compose_set_ = false;
}

bool WindowRun::adopt_first_frame() {
    SDL_Surface* window_surface = paint_ahead_ ? SDL_GetWindowSurface(sdl_.window) : nullptr;
    join_painting();
    if (ahead_ && window_surface) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(sdl_.window, &ww, &wh);
        const ScreenMap real = ScreenMap::make(ww, wh, window_surface->w, window_surface->h);
        if (!(real.game == guess_.game && real.output_w == guess_.output_w &&
              real.output_h == guess_.output_h && ahead_->adopt(window_surface)))
            ahead_.reset();
    } else {
        ahead_.reset();
    }
    if (ahead_) {
        renderer_ = ahead_->renderer();
        painter_ = &ahead_->painter();
    } else {
        give_browser_turn();  // making the renderer is a step of its own
        if (!open_renderer()) return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // The software renderer draws into the window's own pixels, which stay
    // put between frames: a frame repaints and sends only what changed.
    keeps_pixels_ = info.name && std::strcmp(info.name, "software") == 0;
    layout();
    // Not painted ahead: the first frame's size is known now, before the scene loads.
    if (!paint_ahead_ && options_.first_backdrop) {
        give_browser_turn();
        options_.first_backdrop(map_.game.w, map_.game.h);
    }
#ifdef __EMSCRIPTEN__
    // A backdrop started in steps is worked out a band in each of the browser's
    // turns, the first in a turn of its own after the start.
    emscripten_sleep(0);
    while (early_backdrop_step()) emscripten_sleep(0);
#endif
    tq::log().info("window: " + std::string(info.name ? info.name : "?") + " renderer" +
                   (vsync ? " with vsync" : "") + ", output " + std::to_string(map_.output_w) +
                   "x" + std::to_string(map_.output_h) + ", game " + std::to_string(map_.game.w) +
                   "x" + std::to_string(map_.game.h) +
                   (ahead_ ? ", first frame painted ahead" : ""));
    return true;
}

bool WindowRun::open_renderer() {
    if (canvas_frame() && kind_ == RendererKind::Software) {
        int ow = 0, oh = 0;
        SDL_GetWindowSizeInPixels(sdl_.window, &ow, &oh);
        canvas_ = std::make_unique<FirstFrame>(ow, oh, SDL_PIXELFORMAT_BGR888, fonts_);
        if (!canvas_->ok()) {
            tq::log().line(std::string("window: no renderer for the page's canvas: ") +
                           SDL_GetError());
            canvas_.reset();
            return false;
        }
        renderer_ = canvas_->renderer();
        painter_ = &canvas_->painter();
        return true;
    }
    sdl_.renderer = make_renderer(sdl_.window, kind_);
    if (!sdl_.renderer && kind_ == RendererKind::Accelerated) {
        tq::log().line(std::string("window: no accelerated renderer (") + SDL_GetError() +
                       "); using software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl_.renderer = make_renderer(sdl_.window, RendererKind::Software);
    }
    if (!sdl_.renderer) {
        tq::log().line(std::string("window: no renderer: ") + SDL_GetError());
        return false;
    }
    renderer_ = sdl_.renderer;
    if (!shown_) give_browser_turn();
    own_painter_ = std::make_unique<Painter>(renderer_, fonts_);
    painter_ = own_painter_.get();
    if (!painter_->ok()) {
        tq::log().line(painter_->error());
        return false;
    }
    return true;
}

bool WindowRun::leave_ahead() {
    if (canvas_) {
        // The page's picture is made again only when the canvas's pixels change.
        int ow = 0, oh = 0;
        SDL_GetWindowSizeInPixels(sdl_.window, &ow, &oh);
        if (ow == canvas_->surface()->w && oh == canvas_->surface()->h) return true;
    }
    if (!ahead_ && !canvas_) return true;
    painter_ = nullptr;
    ahead_.reset();
    canvas_.reset();
    return open_renderer();
}

void WindowRun::layout() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdl_.window, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    map_ = ScreenMap::make(ww, wh, ow, oh);
    if (options_.fill) map_.game = {0, 0, map_.output_w, map_.output_h};
    engine_.camera().screen_w = float(map_.game.w);
    engine_.camera().screen_h = float(map_.game.h);
    engine_.mark_changed();
}

void WindowRun::ready() {
#ifdef __EMSCRIPTEN__
    // The browser gets its turns between opening the window, loading the
    // scene and the first frame: shorter tasks on the page's one thread
    // instead of one long one.
    emscripten_sleep(0);
#endif
    if (on_ready_) on_ready_();
#ifdef __EMSCRIPTEN__
    emscripten_sleep(0);
#endif
}

void WindowRun::show_first_frame() {
    shot_path_ = std::getenv("TUMBLEQUIN_SCREENSHOT");
    shot_at_ = screenshot_time();
    if (!ahead_) return;
    shoot(clock_.seconds(SDL_GetPerformanceCounter()));
    SDL_ShowWindow(sdl_.window);
    SDL_UpdateWindowSurface(sdl_.window);
    first_shown();
    need_draw_ = false;
}

Wait WindowRun::plan_wait() {
    const double now = clock_.seconds(SDL_GetPerformanceCounter());
    double wake = engine_.next_wake();
    if ((need_draw_ && visible_) || input_.has_held()) wake = 0;
    if (shot_at_ && visible_) {
        const double due = std::max(0.0, *shot_at_ - now);
        wake = wake < 0 ? due : std::min(wake, due);
        if (due == 0) need_draw_ = true;
    }
    // While a paint waits for its turn the loop sleeps until then, and the
    // frames it slept through run when it wakes, each as long as it would
    // have been; input still wakes it at once.
    batched_ = false;
    if (paint_owed_ && visible_) {
        const double due = std::max(0.0, last_paint_ + paint_gap() - now);
        batched_ = wake == 0 && due > 0 && !input_.has_held();
        wake = wake < 0 || batched_ ? due : std::min(wake, due);
    }
    return clock_.plan(wake, engine_.target_frame_rate(), now);
}

double WindowRun::paint_gap() const {
    const int fps = engine_.motion_paint_rate();
    return fps > 0 ? 1.0 / fps - 0.004 : 0.0;
}

bool WindowRun::run_frames(double dt, bool split) {
    const int n = split ? std::clamp(int(std::lround(dt * engine_.target_frame_rate())), 1, 8) : 1;
    bool changed = false;
    for (int i = 0; i < n && !engine_.quit_requested(); ++i) {
        engine_.frame(dt / n);
        changed = changed || engine_.changed();
    }
    return changed;
}

LoopRequests WindowRun::pump_events(const Wait& wait) {
    if (wait.kind == Wait::Input && !settled_) {
        // The first time the game rests, the start-up's scratch memory
        // (pictures made once, the sound device's probing) goes back.
        settled_ = true;
        give_back_free_memory();
    }
    // A stop request comes with wake_window(), so the wait needs no timer.
    SDL_Event ev;
    const bool got = wait_event(ev, wait.kind == Wait::Input ? -1 : std::max(0, wait.ms));
    LoopRequests req;
    input_.begin_frame(engine_.input(), map_);
    for (bool more = got; more; more = SDL_PollEvent(&ev) == 1)
        input_.handle(ev, map_, engine_.input(), req);
    input_.end_frame(engine_.input());
    return req;
}

Next WindowRun::apply(const LoopRequests& req) {
    if (req.quit) return Next::quit;
    for (bool focused : req.focus) engine_.application_focus(focused);
    if (req.resized) {
        if (!leave_ahead()) return Next::fail;
        layout();
        need_draw_ = true;
    }
    if ((req.resized || req.moved) && shown_) note_place();
    if (req.device_reset) painter_->reset();
    if (req.hidden && shown_) visible_ = false;
    if (req.redraw) {
        need_draw_ = true;
        visible_ = true;
    }
    need_whole_ = need_whole_ || req.whole;
    // The desktop may take the window out of full screen (or put it in).
    if (req.resized || req.redraw) engine_.set_fullscreen(full_screen());
    return Next::go_on;
}

std::optional<bool> WindowRun::step(const Wait& wait) {
    const FrameSteps steps = clock_.steps(wait, engine_.target_frame_rate(),
                                          SDL_GetPerformanceCounter(), engine_.input().any());
    bool changed = false;
    if (steps.catch_up > 0) {
        // Time owed to routines goes by first, so fresh animations
        // started by this input begin at their first frame.
        const InputSnapshot held = engine_.input();
        engine_.input().clear();
        changed = run_frames(steps.catch_up, batched_);
        engine_.input() = held;
    }
    changed = run_frames(steps.dt, batched_ && !engine_.input().any()) || changed;
    if (engine_.quit_requested()) return std::nullopt;
    if (engine_.fullscreen() != full_screen()) {
        if (engine_.fullscreen()) note_place();  // the last windowed place
        settle_until_ = SDL_GetTicks() + 1000;
        if (SDL_SetWindowFullscreen(sdl_.window,
                                    engine_.fullscreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            tq::log().line(std::string("window: cannot change full screen: ") + SDL_GetError());
    }
    return changed;
}

const std::vector<SDL_Rect>& WindowRun::paint(double clock_now, bool whole) {
    if (whole) {
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        painter_->invalidate();
    }
    const SDL_Rect vp = game_box();
    SDL_RenderSetViewport(renderer_, &vp);
    const std::vector<SDL_Rect>& painted = painter_->paint_changes(engine_, vp.w, vp.h);
    shoot(clock_now);
    return painted;
}

void WindowRun::present(bool whole, const std::vector<SDL_Rect>& painted) {
    if (!shown_) {
        // Drawn to the last pixel before the window maps, so it maps with them.
        SDL_RenderFlush(renderer_);
        SDL_ShowWindow(sdl_.window);
    }
    if (whole) {
        present_whole();
    } else if (!painted.empty()) {
        const SDL_Rect vp = game_box();
        SDL_RenderFlush(renderer_);
        sent_.clear();
        for (const SDL_Rect& r : painted) sent_.push_back({r.x + vp.x, r.y + vp.y, r.w, r.h});
        send_rects(sent_.data(), int(sent_.size()));
    }
    if (!shown_) first_shown();
}

void WindowRun::present_whole() {
    if (ahead_ || canvas_) {
        // Its renderer draws on a surface SDL does not send by itself.
        SDL_RenderFlush(renderer_);
        send_whole();
    } else {
        SDL_RenderPresent(renderer_);
    }
}

void WindowRun::send_rects(const SDL_Rect* rects, int n) {
#ifdef __EMSCRIPTEN__
    if (canvas_) {
        const SDL_Surface* s = canvas_->surface();
        for (int i = 0; i < n; ++i) {
            SDL_Rect r;
            const SDL_Rect all{0, 0, s->w, s->h};
            if (!SDL_IntersectRect(&rects[i], &all, &r)) continue;
            put_on_canvas(r.x, r.y, r.w, r.h, static_cast<const uint8_t*>(s->pixels), s->pitch);
        }
        return;
    }
#endif
    SDL_UpdateWindowSurfaceRects(sdl_.window, rects, n);
}

void WindowRun::send_whole() {
    if (canvas_) {
        const SDL_Surface* s = canvas_->surface();
        if (shown_) {
            const SDL_Rect all{0, 0, s->w, s->h};
            send_rects(&all, 1);
            return;
        }
        // The first frame goes under the page's loading screen in bands, a
        // band in each of the browser's turns; the screen goes once it is all there.
        constexpr int kBands = 4;
        for (int i = 0; i < kBands; ++i) {
            const int y0 = s->h * i / kBands, y1 = s->h * (i + 1) / kBands;
            const SDL_Rect band{0, y0, s->w, y1 - y0};
            if (i) give_browser_turn();
            send_rects(&band, 1);
        }
        return;
    }
    SDL_UpdateWindowSurface(sdl_.window);
}

void WindowRun::quit() {
    if (shown_) {
        note_place();
        remember_window(engine_.store(), kept_);
    }
    if (options_.before_close) options_.before_close();
    engine_.open_url = nullptr;
    painter_ = nullptr;
    ahead_.reset();  // before the window whose pixels it draws on
    canvas_.reset();
}

SDL_Rect WindowRun::game_box() const {
    return {map_.game.x, map_.game.y, map_.game.w, map_.game.h};
}

bool WindowRun::full_screen() const {
    return (SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowRun::note_place() {
    if (!SDL_TICKS_PASSED(SDL_GetTicks(), settle_until_)) return;
    const Uint32 flags = SDL_GetWindowFlags(sdl_.window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED))
        return;
    kept_.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (kept_.maximised) return;
    SDL_GetWindowPosition(sdl_.window, &kept_.rect.x, &kept_.rect.y);
    SDL_GetWindowSize(sdl_.window, &kept_.rect.w, &kept_.rect.h);
}

void WindowRun::shoot(double clock_now) {
    if (!shot_at_ || clock_now < *shot_at_) return;
    if (write_renderer_png(renderer_, map_.game.w, map_.game.h, shot_path_))
        tq::log().info(std::string("window: screenshot written to ") + shot_path_);
    shot_at_.reset();
}

void WindowRun::first_shown() {
    shown_ = true;
    set_icon(sdl_.window, options_.icon, *fonts_);
    if (options_.after_first_frame) options_.after_first_frame();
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
    WindowRun run(engine, options, std::move(on_ready));
    return run.run();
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
