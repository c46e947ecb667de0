// Our own small mixer: voices that each play one clip at a time, summed into
// interleaved float frames for the sound device. Knows nothing of SDL, so it
// is tested without a device; the caller serialises access (one lock).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio.h"

namespace tq {

class Mixer {
  public:
    // At most this many voices sound at once; starting one more cuts the
    // least important of them (highest priority number, then the oldest).
    static constexpr int kMaxSounding = 8;

    // Output at `rate` frames per second, `channels` interleaved samples a frame.
    Mixer(int rate, int channels);

    int rate() const { return rate_; }
    int channels() const { return channels_; }

    int create_voice();
    // Starts the clip from its beginning, cutting what the voice played.
    void play(int voice, const std::shared_ptr<const AudioClip>& clip);
    void stop(int voice);
    bool is_playing(int voice) const;
    // A muted voice goes on playing silently, so unmuting mid-clip resumes in place.
    void set_mute(int voice, bool mute);
    void set_volume(int voice, float volume);
    // 0 is the most important, as with the engine's audio sources.
    void set_priority(int voice, int priority);
    // Forgets every voice; clips already resampled stay cached.
    void reset();

    // Writes `frames` frames of the sum of all sounding voices, clamped to [-1, 1].
    void mix(float* out, int frames);
    // Lets `frames` frames go by unheard, as if they had been mixed.
    void skip(int64_t frames);

    int voice_count() const { return int(voices_.size()); }
    int sounding() const;

  private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;  // mono, at the output rate
        size_t pos = 0;
        uint64_t started = 0;  // order of the play() that started it
        float volume = 1;
        bool muted = false;
        int priority = 128;
        bool busy() const { return samples && pos < samples->size(); }
    };
    Voice* find(int voice);
    const Voice* find(int voice) const;
    std::shared_ptr<const std::vector<float>> samples_for(
        const std::shared_ptr<const AudioClip>& c);
    void make_room(const Voice* keep);

    int rate_;
    int channels_;
    uint64_t plays_ = 0;
    std::vector<Voice> voices_;
    // Clips at another rate, resampled once to the output rate.
    std::map<const AudioClip*,
             std::pair<std::shared_ptr<const AudioClip>, std::shared_ptr<const std::vector<float>>>>
        resampled_;
};

}  // namespace tq
