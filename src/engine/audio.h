// Audio as the game sees it: clips of samples and a fixed set of voices.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tq {

// Mono float samples in [-1, 1] at `rate` samples per second.
struct AudioClip {
    std::string name;
    int rate = 44100;
    std::vector<float> samples;
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// A backend's voices. A voice plays one clip at a time; starting a clip on a
// voice that is playing cuts the old one.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Makes a voice and returns its number (0, 1, ...).
    virtual int create_voice() = 0;
    virtual void play(int voice, const std::shared_ptr<const AudioClip>& clip) = 0;
    virtual void stop(int voice) = 0;
    virtual bool is_playing(int voice) = 0;
    virtual void set_mute(int voice, bool mute) = 0;
    virtual void set_volume(int voice, float volume) = 0;
    virtual void set_priority(int voice, int priority) = 0;
    // Drops all voices; called when a scene goes away.
    virtual void reset() = 0;
};

// Plays nothing, never busy: used when a device is missing.
class SilentAudio final : public AudioDevice {
  public:
    int create_voice() override { return voices_++; }
    void play(int, const std::shared_ptr<const AudioClip>&) override {}
    void stop(int) override {}
    bool is_playing(int) override { return false; }
    void set_mute(int, bool) override {}
    void set_volume(int, float) override {}
    void set_priority(int, int) override {}
    void reset() override { voices_ = 0; }

  private:
    int voices_ = 0;
};

}  // namespace tq
