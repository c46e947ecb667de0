// Every sound effect of the game, on a small fixed pool of voices.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace tq {

// A second copy removes itself; the first keeps the voices.
class Sounds : public Singleton<Sounds, SecondCopy::RemoveComponent> {
  public:
    using Clip = std::shared_ptr<const AudioClip>;

    void awake() override;

    void mute_sounds();
    // Every voice at the game's gain times volume per cent (0..100).
    void apply_volume(int volume);
    static constexpr float kGain = 0.3f;
    static void mute(const std::vector<AudioSource*>& sources, bool value);
    static void set_volumes(const std::vector<AudioSource*>& sources, float volume, int priority);
    AudioSource* get_available_audio_source();

    void play_tap_sound() { play(tap_sound); }
    void play_wrong_sound() { play(wrong_sound); }
    void play_whoop_sound() { play(whoop_sound); }
    void play_new_high_score() { play(made(winning_sound, make_winning_sound)); }
    void play_pop_sound(int counter);
    void start_firecracker();
    void stop_fireworks();

    std::vector<AudioSource*> audio_core;
    Clip boom_sound, tap_sound, whoop_sound, wrong_sound, winning_sound, firecracker_sound;
    // Where an empty clip above comes from the first time it is played:
    // the celebration's clips are made only when a game first needs them.
    using MakeClip = Clip (*)();
    MakeClip make_winning_sound = nullptr, make_firecracker_sound = nullptr;
    bool firework_start = false;
    RoutineHandle fires;

  private:
    static const Clip& made(Clip& clip, MakeClip make) {
        if (!clip && make) clip = make();
        return clip;
    }
    void play(const Clip& clip);
    Routine popper(int counter);
    Routine play_fireCracker_sound();
};

}  // namespace tq
