// Sound on SDL2's own audio device, mixed by our Mixer. The device is opened
// on a thread so it never holds up the window: probing a machine's sound
// system can take a tenth of a second.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/audio.h"
#include "platform/sdl/window/mixer.h"

namespace tq {

// The sound drivers SDL is to try, for SDL_AUDIODRIVER: null for SDL's own
// order, which starts with the sound servers. That order stands when the
// player named drivers (`asked`), named a PulseAudio server, or a server's
// socket (PulseAudio's or PipeWire's) is in the runtime folder, or there is
// no runtime folder to look in. With none there, the sound card straight
// away: the servers' client libraries, and the codecs they load, cost the
// window two megabytes and find nobody to talk to.
const char* audio_drivers_to_try(const char* asked, const char* pulse_server,
                                 const char* runtime_dir,
                                 const std::function<bool(const std::string&)>& is_socket);

// SDL has one audio driver per process, so keep one SdlAudio at a time.
class SdlAudio final : public AudioDevice {
  public:
    static constexpr int kRate = 44100;
    // Seconds on a steady clock; tests pass their own.
    using Clock = std::function<double()>;

    explicit SdlAudio(Clock clock = {});
    // Waits for the opening thread, then closes the device.
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Starts opening the sound device on a thread; call once, and call
    // wait_opened() before SDL's video subsystem is shut down. Voices work
    // from the start: until the device plays (and for good, if there is
    // none) they keep time by the clock, busy exactly as long as their clips
    // last, and a clip started before the device is ready is heard from
    // where it would be by then. A missing device is said in one log line.
    void open_device_async();
    // Blocks until the opening has ended, with or without a device.
    void wait_opened();
    bool has_device();

    int create_voice() override;
    void play(int voice, const std::shared_ptr<const AudioClip>& clip) override;
    void stop(int voice) override;
    bool is_playing(int voice) override;
    void set_mute(int voice, bool mute) override;
    void set_volume(int voice, float volume) override;
    void set_priority(int voice, int priority) override;
    void reset() override;

  private:
    void open_device();
    // With no device, lets the clock's time since the last call go by.
    void catch_up();
    static void SDLCALL feed(void* self, Uint8* stream, int len);

    std::mutex mutex_;  // guards everything below; the device's thread takes it too
    Mixer mixer_;
    Clock clock_;
    double last_ = 0;
    SDL_AudioDeviceID device_ = 0;
    bool driver_started_ = false;
    bool opened_here_ = false;  // where no thread opens it (the page in a browser)
    std::thread opener_;
};

}  // namespace tq
