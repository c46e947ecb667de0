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

// The run's one set of the four clips every game hears (tap, wrong, whoop,
// pop), made on first use; winning and firecracker are left empty here. A
// window calls make_clips_early() at start-up so they are made on a thread
// while the window opens; game_clips() then only waits for what is left.
void make_clips_early();
const GameClips& game_clips();

// The two clips heard only when a new highest number is celebrated, made
// the first time they are asked for (a few milliseconds), so that a run
// without a celebration never holds them. The same samples as
// synthesize_clips() makes. Main thread only.
std::shared_ptr<const AudioClip> winning_clip();
std::shared_ptr<const AudioClip> firecracker_clip();

}  // namespace tq
