// Audio voices on SDL2_mixer: one mixer channel per voice.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace tq {

// The mixer is process-wide, so keep one SdlAudio at a time.
class SdlAudio final : public AudioDevice {
  public:
    // Opens the sound device; with none (or a failing mixer) logs one line and
    // returns a SilentAudio so the game plays on without sound.
    static std::unique_ptr<AudioDevice> open_or_silent();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int create_voice() override;
    void play(int voice, const std::shared_ptr<const AudioClip>& clip) override;
    void stop(int voice) override;
    bool is_playing(int voice) override;
    void set_mute(int voice, bool mute) override;
    void set_volume(int voice, float volume) override;
    void set_priority(int voice, int priority) override;
    // Halts every channel and forgets the voices; converted clips stay cached.
    void reset() override;

  private:
    SdlAudio(int rate, unsigned format, int channels);

    struct Voice {
        float volume = 1;
        bool muted = false;
        int priority = 128;  // kept for callers; the mixer has no priorities
    };
    // A clip converted to the device's format. The chunk points into `bytes`.
    struct Converted {
        std::shared_ptr<const AudioClip> clip;  // keeps the cache key's address unique
        std::vector<unsigned char> bytes;
        Mix_Chunk* chunk = nullptr;
    };

    Voice* find(int voice);
    void apply_volume(int voice);
    Mix_Chunk* chunk_for(const std::shared_ptr<const AudioClip>& clip);

    int rate_;
    unsigned format_;
    int channels_;
    int allocated_ = 0;  // mixer channels allocated so far; never shrinks
    std::vector<Voice> voices_;
    std::map<const AudioClip*, Converted> cache_;
};

}  // namespace tq
