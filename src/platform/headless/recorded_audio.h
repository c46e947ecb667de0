// Audio for headless runs: plays nothing, but records every clip started, on
// which voice and when, so tests hear exactly what a player would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace tq {

class RecordedAudio final : public AudioDevice {
  public:
    struct Played {
        std::string clip;
        int voice = -1;
        uint64_t frame = 0;
        double time = 0;
        bool muted = false;  // started on a muted voice: the player heard nothing
        float volume = 1;
    };

    // The headless loop tells the clock before each frame; voices are busy by it.
    void set_time(uint64_t frame, double seconds);
    uint64_t frame() const { return frame_; }
    double time() const { return time_; }

    int create_voice() override;
    void play(int voice, const std::shared_ptr<const AudioClip>& clip) override;
    void stop(int voice) override;
    bool is_playing(int voice) override;
    void set_mute(int voice, bool mute) override;
    void set_volume(int voice, float volume) override;
    void set_priority(int voice, int priority) override;
    void reset() override;

    // Plays since the previous call (or since the start); clears that list.
    std::vector<Played> take_played();
    // Every play of the run, kept across take_played and reset.
    const std::vector<Played>& all_played() const { return all_; }

    int voice_count() const { return int(voices_.size()); }
    bool muted(int voice) const;
    float volume(int voice) const;
    int priority(int voice) const;
    // Name of the clip sounding on the voice now, or "" when it is idle.
    std::string playing_clip(int voice) const;

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double ends = 0;
        bool muted = false;
        float volume = 1;
        int priority = 128;
    };
    Voice* find(int voice, const char* what);
    const Voice* find(int voice) const;
    bool busy(const Voice& v) const { return v.clip && time_ < v.ends; }

    std::vector<Voice> voices_;
    std::vector<Played> fresh_;
    std::vector<Played> all_;
    uint64_t frame_ = 0;
    double time_ = 0;
};

}  // namespace tq
