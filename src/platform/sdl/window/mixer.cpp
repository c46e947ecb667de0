// The mixer's voices: a cursor into mono samples at the output rate, a gain,
// and the order they started in, for cutting when too many sound at once.
#include "platform/sdl/window/mixer.h"

#include <algorithm>
#include <cmath>

namespace tq {

// Both are at least 1, so the resampling step never divides by zero and a frame has at least one
// sample.
Mixer::Mixer(int rate, int channels) : rate_(std::max(1, rate)), channels_(std::max(1, channels)) {}

int Mixer::create_voice() {
    // The handle is the voice's index. It holds until reset(), after which numbering starts again
    // at 0 and old handles may name new voices.
    voices_.emplace_back();
    return int(voices_.size()) - 1;
}

// An unknown handle gives null, and the public methods then do nothing.
Mixer::Voice* Mixer::find(int voice) {
    return voice >= 0 && voice < int(voices_.size()) ? &voices_[size_t(voice)] : nullptr;
}

const Mixer::Voice* Mixer::find(int voice) const {
    return voice >= 0 && voice < int(voices_.size()) ? &voices_[size_t(voice)] : nullptr;
}

std::shared_ptr<const std::vector<float>> Mixer::samples_for(
    const std::shared_ptr<const AudioClip>& clip) {
    if (clip->rate == rate_) return {clip, &clip->samples};  // shares the clip's own samples
    if (auto it = resampled_.find(clip.get()); it != resampled_.end()) return it->second.second;
    // Linear interpolation is plenty for short synthesised effects.
    auto out = std::make_shared<std::vector<float>>();
    const std::vector<float>& in = clip->samples;
    if (!in.empty() && clip->rate > 0) {
        const double step = double(clip->rate) / double(rate_);
        // Counts the output positions that fall within the input: 4 samples at 22050 played at
        // 44100 give a step of 0.5 and floor(3 / 0.5) + 1 = 7 samples.
        const size_t n = size_t(std::floor(double(in.size() - 1) / step)) + 1;
        out->resize(n);
        for (size_t i = 0; i < n; ++i) {
            const double x = double(i) * step;
            const size_t k = std::min(size_t(x), in.size() - 1);
            const float f = float(x - double(k));
            // The last sample has no neighbour, so it is blended with itself.
            const float next = k + 1 < in.size() ? in[k + 1] : in[k];
            (*out)[i] = in[k] + (next - in[k]) * f;
        }
    }
    // The entry keeps the clip alive as well, so its address, which is the key, cannot be reused
    // by another clip.
    resampled_[clip.get()] = {clip, out};
    return out;
}

int Mixer::sounding() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.busy() ? 1 : 0;
    return n;
}

void Mixer::make_room(const Voice* keep) {
    while (sounding() > kMaxSounding) {
        Voice* victim = nullptr;
        for (Voice& v : voices_) {
            // The voice just started is spared whatever its priority. Among the others the highest
            // priority number is cut first, and the oldest start on a tie: of (5, started 3), (5,
            // started 7) and (2, started 1) the first one goes.
            if (&v == keep || !v.busy()) continue;
            if (!victim || v.priority > victim->priority ||
                (v.priority == victim->priority && v.started < victim->started))
                victim = &v;
        }
        if (!victim) return;
        victim->samples.reset();
    }
}

void Mixer::play(int voice, const std::shared_ptr<const AudioClip>& clip) {
    Voice* v = find(voice);
    if (!v || !clip) return;
    v->samples = samples_for(clip);
    v->pos = 0;
    // Set before make_room(), which compares these numbers; the counter gives each start its own,
    // so ties are settled by age.
    v->started = ++plays_;
    make_room(v);
}

void Mixer::stop(int voice) {
    if (Voice* v = find(voice)) v->samples.reset();
}

bool Mixer::is_playing(int voice) const {
    const Voice* v = find(voice);
    return v && v->busy();
}

void Mixer::set_mute(int voice, bool mute) {
    if (Voice* v = find(voice)) v->muted = mute;
}

void Mixer::set_volume(int voice, float volume) {
    if (Voice* v = find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

// Takes effect at the next play(); voices already sounding are not cut here.
void Mixer::set_priority(int voice, int priority) {
    if (Voice* v = find(voice)) v->priority = priority;
}

// Resampled clips and the play counter are kept.
void Mixer::reset() {
    voices_.clear();
}

// Overwrites `out`, which must have room for frames * channels interleaved floats.
void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    const size_t n = size_t(frames);
    std::fill(out, out + n * size_t(channels_), 0.0f);
    for (Voice& v : voices_) {
        if (!v.busy()) continue;
        const std::vector<float>& s = *v.samples;
        const size_t take = std::min(n, s.size() - v.pos);
        if (!v.muted && v.volume > 0) {
            const float gain = v.volume;
            for (size_t i = 0; i < take; ++i) {
                const float x = s[v.pos + i] * gain;
                float* frame = out + i * size_t(channels_);
                for (int c = 0; c < channels_; ++c) frame[c] += x;
            }
        }
        // Muted voices move on too, so unmuting comes back in at the right moment.
        v.pos += take;
        if (v.pos >= s.size()) v.samples.reset();
    }
    // Clamped only after all voices are summed: 0.7 + 0.6 becomes 1, while opposite signs can
    // still cancel.
    for (size_t i = 0; i < n * size_t(channels_); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Moves voices on as mix() would, without output: with 30 samples left, skipping 30 ends the voice
// and skipping 29 leaves one.
void Mixer::skip(int64_t frames) {
    if (frames <= 0) return;
    for (Voice& v : voices_) {
        if (!v.busy()) continue;
        const size_t left = v.samples->size() - v.pos;
        if (uint64_t(frames) >= left) {
            v.samples.reset();
        } else {
            v.pos += size_t(frames);
        }
    }
}

}  // namespace tq
