// An audio source component: one voice of the backend's audio device.
#pragma once

#include <memory>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace tq {

// Passes each call to the device under the voice number received in awake. The setters also keep
// their value in a field; writing that field directly does not reach the device.
class AudioSource : public Component {
  public:
    void awake() override { voice_ = engine().audio().create_voice(); }
    void play_one_shot(const std::shared_ptr<const AudioClip>& clip) {
        // An empty clip is skipped, so a voice already playing carries on.
        if (clip) engine().audio().play(voice_, clip);
    }
    void stop() { engine().audio().stop(voice_); }
    bool is_playing() { return engine().audio().is_playing(voice_); }
    void set_mute(bool m) {
        mute = m;
        engine().audio().set_mute(voice_, m);
    }
    void set_volume(float v) {
        volume = v;
        engine().audio().set_volume(voice_, v);
    }
    void set_priority(int p) {
        priority = p;
        engine().audio().set_priority(voice_, p);
    }
    int voice() const { return voice_; }

    bool mute = false;
    float volume = 1;
    int priority = 128;

  private:
    // Stays -1 until awake has run, so the calls above must come after it.
    int voice_ = -1;
};

}  // namespace tq
