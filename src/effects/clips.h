// The game's sound clips, synthesised in code at start-up (no sound files to ship).
#pragma once

#include <memory>

#include "engine/audio.h"

namespace tq {

// Sample rate of every synthesised clip.
inline constexpr int kClipRate = 44100;

struct GameClips {
    std::shared_ptr<const AudioClip> tap;          // a tile is picked
    std::shared_ptr<const AudioClip> wrong;        // a move that is not allowed
    std::shared_ptr<const AudioClip> whoop;        // tiles fly together
    std::shared_ptr<const AudioClip> pop;          // a merge lands
    std::shared_ptr<const AudioClip> winning;      // a new best tile or record
    std::shared_ptr<const AudioClip> firecracker;  // celebration burst
};

// Builds all six clips. Deterministic: every call yields the same samples.
GameClips synthesize_clips();

// The run's one set of clips, made on first use. A window calls
// make_clips_early() at start-up so they are made on a thread while the
// window opens; game_clips() then only waits for what is left, if anything.
void make_clips_early();
const GameClips& game_clips();

}  // namespace tq
