// SDL2 audio: one float stereo device fed by the Mixer from SDL's audio thread.
// SDL converts to whatever the hardware wants, so our clips are mixed as they are.
#include "platform/sdl/window/sdl_audio.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/log.h"

namespace tq {

namespace {

// The sound library SDL loads for ALSA prints its own complaints on standard
// error (a machine with no sound card gets four lines of them); the game says
// what matters in its own one line. Its error handler is set to one that says
// nothing, in the same library SDL will load, before SDL opens it.
#ifndef __EMSCRIPTEN__
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}
#endif

void quieten_alsa() {
#ifndef __EMSCRIPTEN__
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;  // no ALSA here, nothing to quieten
    using SetHandler = int (*)(AlsaErrorHandler);
    // Kept loaded, so the handler stays set for SDL's use of the library.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
        set(&alsa_says_nothing);
#endif
}

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
bool is_socket(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}
#endif

}  // namespace

const char* audio_drivers_to_try(const char* asked, const char* pulse_server,
                                 const char* runtime_dir,
                                 const std::function<bool(const std::string&)>& is_socket) {
    auto set = [](const char* v) { return v && *v; };
    if (set(asked) || set(pulse_server) || !set(runtime_dir)) return nullptr;
    const std::string dir(runtime_dir);
    for (const char* server : {"/pulse/native", "/pipewire-0"})
        if (is_socket(dir + server)) return nullptr;
    return "alsa,jack,oss";
}

SdlAudio::SdlAudio(Clock clock)
    : mixer_(kRate, 2), clock_(clock ? std::move(clock) : Clock(steady_seconds)), last_(clock_()) {}

SdlAudio::~SdlAudio() {
    wait_opened();
    SDL_AudioDeviceID id = 0;
    {
        std::lock_guard lock(mutex_);
        id = device_;
        device_ = 0;
    }
    // Closing stops SDL's audio thread, whose feed takes the lock: not held here.
    if (id) SDL_CloseAudioDevice(id);
    if (driver_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::open_device_async() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No thread to open it on; a browser's device opens at once anyway.
    if (!opened_here_) {
        opened_here_ = true;
        open_device();
    }
    return;
#endif
    if (opener_.joinable()) return;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Set here, before the thread that reads it starts.
    if (const char* drivers =
            audio_drivers_to_try(SDL_GetHint(SDL_HINT_AUDIODRIVER), std::getenv("PULSE_SERVER"),
                                 std::getenv("XDG_RUNTIME_DIR"), is_socket))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers);
#endif
    opener_ = std::thread([this] {
        open_device();
        SDL_TLSCleanup();  // SDL's per-thread error text, which a thread of ours must free
    });
}

void SdlAudio::wait_opened() {
    if (opener_.joinable()) opener_.join();
}

bool SdlAudio::has_device() {
    std::lock_guard lock(mutex_);
    return device_ != 0;
}

void SdlAudio::open_device() {
    // SDL's subsystem counts are not locked: the window's thread must not
    // start or stop a subsystem meanwhile (it waits for us before closing).
    quieten_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log().line(std::string("audio: no sound device (") + SDL_GetError() +
                   "), playing silently");
        return;
    }
    driver_started_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms: a tap is heard at once
    want.callback = &SdlAudio::feed;
    want.userdata = this;
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        log().line(std::string("audio: cannot open the sound device (") + SDL_GetError() +
                   "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        driver_started_ = false;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        catch_up();
        device_ = id;
    }
    SDL_PauseAudioDevice(id, 0);
}

void SdlAudio::catch_up() {
    if (device_) return;
    const double now = clock_();
    const auto frames = int64_t(std::floor((now - last_) * kRate));
    if (frames <= 0) return;
    mixer_.skip(frames);
    last_ += double(frames) / kRate;
}

void SDLCALL SdlAudio::feed(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<SdlAudio*>(self);
    std::lock_guard lock(audio->mutex_);
    audio->mixer_.mix(reinterpret_cast<float*>(stream),
                      len / int(sizeof(float) * size_t(audio->mixer_.channels())));
}

int SdlAudio::create_voice() {
    std::lock_guard lock(mutex_);
    catch_up();
    return mixer_.create_voice();
}

void SdlAudio::play(int voice, const std::shared_ptr<const AudioClip>& clip) {
    std::lock_guard lock(mutex_);
    catch_up();
    mixer_.play(voice, clip);
}

void SdlAudio::stop(int voice) {
    std::lock_guard lock(mutex_);
    catch_up();
    mixer_.stop(voice);
}

bool SdlAudio::is_playing(int voice) {
    std::lock_guard lock(mutex_);
    catch_up();
    return mixer_.is_playing(voice);
}

void SdlAudio::set_mute(int voice, bool mute) {
    std::lock_guard lock(mutex_);
    catch_up();
    mixer_.set_mute(voice, mute);
}

void SdlAudio::set_volume(int voice, float volume) {
    std::lock_guard lock(mutex_);
    catch_up();
    mixer_.set_volume(voice, volume);
}

void SdlAudio::set_priority(int voice, int priority) {
    std::lock_guard lock(mutex_);
    catch_up();
    mixer_.set_priority(voice, priority);
}

void SdlAudio::reset() {
    std::lock_guard lock(mutex_);
    catch_up();
    mixer_.reset();
}

}  // namespace tq
