#include "effects/clips.h"
#include "effects/sounds.h"
#include "engine/audio_source.h"
#include "scene/builders.h"
#include "scene/kit.h"

namespace tq::scene {

namespace {
constexpr int kVoices = 8;
}  // namespace

void build_sounds(Scene& scene) {
    auto sound_player = kit::make_object("sounds");
    for (int i = 0; i < kVoices; ++i) sound_player->add<AudioSource>();
    Sounds& sounds = sound_player->add<Sounds>();
    // Made once per run; every load of the scene shares them. The
    // celebration's two are made when first played.
    const GameClips& clips = game_clips();
    sounds.boom_sound = clips.pop;
    sounds.tap_sound = clips.tap;
    sounds.whoop_sound = clips.whoop;
    sounds.wrong_sound = clips.wrong;
    sounds.make_winning_sound = &winning_clip;
    sounds.make_firecracker_sound = &firecracker_clip;
    scene.add_root(std::move(sound_player));
}

}  // namespace tq::scene
