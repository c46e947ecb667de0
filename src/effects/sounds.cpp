/*
 * Plays the game's clips on the audio sources of its own object, which sounds share rather than
 * own. awake() collects the sources first, because volume and mute are pushed into that list. Pops
 * and firecrackers are spaced out by routines that go through the same play().
 */
#include "effects/sounds.h"

#include <algorithm>

namespace tq {

void Sounds::awake() {
    if (!claim_instance()) return;
    audio_core = object().get_all<AudioSource>();
    apply_volume(int(std::clamp<int64_t>(engine().store().get_int("volume", 100), 0, 100)));
    mute_sounds();
}

void Sounds::apply_volume(int volume) {
    // Volume 50 gives 0.3 * 50 / 100 = 0.15 on each voice.
    set_volumes(audio_core, kGain * float(std::clamp(volume, 0, 100)) / 100.0f, 0);
}

void Sounds::mute_sounds() {
    mute(audio_core, engine().store().get_int("sound", 1) == 0);
}

void Sounds::mute(const std::vector<AudioSource*>& sources, bool value) {
    for (AudioSource* s : sources) s->set_mute(value);
}

void Sounds::set_volumes(const std::vector<AudioSource*>& sources, float volume, int priority) {
    for (AudioSource* s : sources) {
        s->set_priority(priority);
        s->set_volume(volume);
    }
}

AudioSource* Sounds::get_available_audio_source() {
    for (AudioSource* s : audio_core)
        if (!s->is_playing()) return s;
    // With every voice busy the first is cut off to make room. The list must not be empty here;
    // play() checks that.
    audio_core.front()->stop();
    return audio_core.front();
}

void Sounds::play(const Clip& clip) {
    if (audio_core.empty()) return;
    get_available_audio_source()->play_one_shot(clip);
}

void Sounds::play_pop_sound(int counter) {
    start_routine(popper(counter));
}

Routine Sounds::popper(int counter) {
    while (counter > 0) {
        // A counter of 3 gives three pops; zero or less gives none.
        counter -= 1;
        play(boom_sound);
        co_await wait_seconds(0.01);
    }
}

void Sounds::start_firecracker() {
    firework_start = true;
    play_new_high_score();
    fires = start_routine(play_fireCracker_sound());
}

void Sounds::stop_fireworks() {
    engine().routines().stop(fires);
}

Routine Sounds::play_fireCracker_sound() {
    for (;;) {
        if (!firework_start) co_return;
        play(made(firecracker_sound, make_firecracker_sound));
        co_await wait_seconds(1.2);
        if (!firework_start) co_return;
        play(made(firecracker_sound, make_firecracker_sound));
        co_await wait_seconds(3.2);
    }
}

}  // namespace tq
