// Looks at the live game through the harness, the way a player (or a crash) would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/board_geometry.h"
#include "engine/random.h"
#include "platform/headless/recorded_audio.h"
#include "support/board_text.h"
#include "support/game_harness.h"

namespace tq::test {

// Whether an object is there for a player to see: it and every parent active.
inline bool shown(const Object* o) {
    return o && o->active_in_hierarchy();
}

inline std::string preview_of(GameHarness& h, int c, int r) {
    const Object* p = h.tile(c, r).preview_text;
    return p && p->text ? p->text->value : std::string("<no preview text>");
}

inline std::string score_text(GameHarness& h) {
    const Object* s = h.game().score_text;
    return s && s->text ? s->text->value : std::string("<no score text>");
}

inline std::vector<std::string> clip_names(const std::vector<RecordedAudio::Played>& played) {
    std::vector<std::string> out;
    for (const auto& p : played) out.push_back(p.clip);
    return out;
}

// The names of the clips played since the last look, oldest first.
inline std::vector<std::string> clip_names(GameHarness& h) {
    return clip_names(h.audio().take_played());
}

// The refill the generator will give next, worked out from a copy of it:
// the first random cell's number unless it is the game's largest, else the second's.
struct RefillDraw {
    int a, b, a2, b2;
    double value;
    bool first_was_max;
};

inline RefillDraw predict_refill(Random rng, const Board& board, double max_value) {
    RefillDraw d{};
    d.a = rng.range(0, kColumns);
    d.b = rng.range(0, kRows);
    d.a2 = rng.range(0, kColumns);
    d.b2 = rng.range(0, kRows);
    d.first_was_max = board.at(d.a, d.b) == max_value;
    d.value = d.first_was_max ? board.at(d.a2, d.b2) : board.at(d.a, d.b);
    return d;
}

// Steps frames; after each frame's routines have run, and before any tween of
// that frame has moved, calls `seen`. Stops when it returns true; returns the
// number of frames run, or -1 after `limit` frames.
//
// It works because a tween added before the frame is updated ahead of every
// tween the frame's routines add, so its callback sees the board as the
// routines left it.
inline int frames_until_after_routines(GameHarness& h, const std::function<bool()>& seen,
                                       int limit = 300) {
    for (int i = 1; i <= limit; ++i) {
        bool hit = false;
        h.engine().tweens().timer(h.grid().object(), 0).on_complete([&] { hit = seen(); });
        h.frames(1);
        if (hit) return i;
    }
    return -1;
}

// World y of a resting tile in `row`.
inline float row_y(GameHarness& h, int row) {
    return BoardGeometry::of(h.grid(), h.game().scale).row_y(row);
}

}  // namespace tq::test
