// Synthesis of the game's six clips: short enveloped tones, sweeps and filtered noise.
// Players hear these thousands of times, so every clip ramps in and out (no clicks),
// stays well below full scale and keeps its energy under a few kHz.
#include "effects/clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace tq {
namespace {

constexpr double kRate = kClipRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// ---- building blocks ------------------------------------------------------

// Own seeded generator so the clips never depend on (or disturb) the game's one.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1].
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483647.5 - 1.0;
    }
    double range(double lo, double hi) { return lo + (hi - lo) * 0.5 * (next() + 1.0); }

  private:
    uint32_t state_;
};

// One-pole low-pass: cheap, gentle 6 dB/octave roll-off.
class LowPass {
  public:
    explicit LowPass(double cutoff_hz) : a_(1.0 - std::exp(-kTwoPi * cutoff_hz / kRate)) {}
    double operator()(double x) { return y_ += a_ * (x - y_); }

  private:
    double a_;
    double y_ = 0;
};

// Band-pass biquad (0 dB peak) whose centre may move every sample.
class BandPass {
  public:
    void tune(double centre_hz, double q) {
        const double w = kTwoPi * centre_hz / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

size_t frames(double seconds) {
    return size_t(std::lround(seconds * kRate));
}

// Attack ramp: cubic, so the first milliseconds stay near silence yet the sound
// is at full level soon after (a linear ramp this short would still tick).
double attack(double t, double length) {
    if (t >= length) return 1.0;
    const double x = std::max(0.0, t / length);
    return x * x * x;
}

// Raised-cosine release over the last `length` seconds of a sound lasting `total`.
double release(double t, double total, double length) {
    const double left = total - t;
    if (left >= length) return 1.0;
    if (left <= 0) return 0.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * left / length);
}

// Shapes both ends of the whole clip, then scales it to the wanted peak.
std::shared_ptr<const AudioClip> finish(std::string name, std::vector<double> buf, double fade_in,
                                        double fade_out, double peak) {
    const double total = double(buf.size()) / kRate;
    double top = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
        const double t = double(i) / kRate;
        buf[i] *= attack(t, fade_in) * release(t, total, fade_out);
        top = std::max(top, std::abs(buf[i]));
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->rate = kClipRate;
    clip->samples.resize(buf.size());
    const double gain = top > 0 ? peak / top : 0.0;
    for (size_t i = 0; i < buf.size(); ++i) clip->samples[i] = float(buf[i] * gain);
    return clip;
}

// ---- the clips --------------------------------------------------------------

// A soft wooden tick: a damped sine with a slight pitch settle, one faster
// upper mode and a breath of filtered noise for the strike.
std::shared_ptr<const AudioClip> make_tap() {
    const double length = 0.055;
    std::vector<double> buf(frames(length));
    Noise noise(0x7a9u);
    LowPass soften(2500);
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
        const double t = double(i) / kRate;
        const double f = 1180.0 * (1.0 + 0.04 * std::exp(-t / 0.01));
        p1 += kTwoPi * f / kRate;
        p2 += kTwoPi * 2.6 * f / kRate;
        buf[i] = std::sin(p1) * std::exp(-t / 0.009) + 0.3 * std::sin(p2) * std::exp(-t / 0.004) +
                 0.6 * soften(noise.next()) * std::exp(-t / 0.003);
    }
    return finish("tap", std::move(buf), 0.005, 0.008, 0.55);
}

// A low, rounded two-note fall: odd harmonics (a softened square) through a
// low-pass, so it says "no" without buzzing.
std::shared_ptr<const AudioClip> make_wrong() {
    struct Note {
        double freq, start, length, decay;
    };
    const Note notes[] = {{220.0, 0.0, 0.105, 0.09}, {165.0, 0.095, 0.125, 0.08}};
    const double length = 0.22;
    std::vector<double> buf(frames(length));
    for (const Note& n : notes) {
        double phase = 0;
        const size_t first = frames(n.start);
        const size_t count = std::min(frames(n.length), buf.size() - first);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // A slight droop makes the second note sag like a shrug.
            phase += kTwoPi * n.freq * (1.0 - 0.03 * t / n.length) / kRate;
            const double wave = std::sin(phase) + 0.27 * std::sin(3 * phase) +
                                0.12 * std::sin(5 * phase) + 0.06 * std::sin(7 * phase);
            buf[first + i] +=
                wave * attack(t, 0.006) * std::exp(-t / n.decay) * release(t, n.length, 0.02);
        }
    }
    LowPass a(1400), b(1400);
    for (double& s : buf) s = b(a(s));
    return finish("wrong", std::move(buf), 0.004, 0.015, 0.5);
}

// A rising airy sweep: a sine gliding 300 -> 1200 Hz with band-passed noise
// riding a little above it.
std::shared_ptr<const AudioClip> make_whoop() {
    const double length = 0.3;
    std::vector<double> buf(frames(length));
    Noise noise(0xb00fu);
    BandPass band;
    LowPass soften(3000);
    double phase = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
        const double t = double(i) / kRate;
        const double f = 300.0 * std::pow(4.0, t / length);
        phase += kTwoPi * f / kRate;
        band.tune(f * 1.5, 2.5);
        const double air = soften(band(noise.next()));
        buf[i] = 0.55 * std::sin(phase) + 1.4 * air;
    }
    return finish("whoop", std::move(buf), 0.07, 0.12, 0.5);
}

// A bubbly pop: a sine whose pitch drops fast from 900 to 300 Hz, gone in a
// tenth of a second.
std::shared_ptr<const AudioClip> make_pop() {
    const double length = 0.11;
    std::vector<double> buf(frames(length));
    double phase = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
        const double t = double(i) / kRate;
        const double f = 300.0 + 600.0 * std::exp(-t / 0.012);
        phase += kTwoPi * f / kRate;
        buf[i] = (std::sin(phase) + 0.2 * std::sin(2 * phase)) * std::exp(-t / 0.022);
    }
    return finish("pop", std::move(buf), 0.004, 0.015, 0.65);
}

// A bright arpeggio (major triad and octave) of bell-like notes, with a few
// darker decaying echoes for a soft room.
std::shared_ptr<const AudioClip> make_winning() {
    struct Partial {
        double ratio, amp, decay;
    };
    // A slightly stretched fourth partial gives the bell its shimmer.
    const Partial bell[] = {
        {1.0, 1.0, 0.40}, {2.0, 0.35, 0.22}, {3.0, 0.12, 0.13}, {4.16, 0.06, 0.07}};
    struct Note {
        double freq, start, amp;
    };
    const Note notes[] = {
        {523.25, 0.00, 0.8}, {659.26, 0.11, 0.8}, {783.99, 0.22, 0.85}, {1046.50, 0.33, 1.0}};
    const double length = 1.25;
    std::vector<double> dry(frames(length));
    for (const Note& n : notes) {
        const size_t first = frames(n.start);
        for (const Partial& p : bell) {
            // A decaying phasor turned a fixed step each sample: no sin or exp per sample.
            const double w = kTwoPi * n.freq * p.ratio / kRate;
            const double shrink = std::exp(-1.0 / (p.decay * kRate));
            const double step_c = std::cos(w) * shrink, step_s = std::sin(w) * shrink;
            double c = p.amp * n.amp, s = 0;
            const size_t ramp = first + frames(0.004);
            for (size_t i = first; i < dry.size(); ++i) {
                dry[i] += i < ramp ? s * attack(double(i - first) / kRate, 0.004) : s;
                const double next_c = c * step_c - s * step_s;
                s = c * step_s + s * step_c;
                c = next_c;
            }
        }
    }
    // Echoes come from a darker copy, as a room soaks up the highs.
    std::vector<double> dark(dry.size());
    LowPass a(2200), b(2200);
    for (size_t i = 0; i < dry.size(); ++i) dark[i] = b(a(dry[i]));
    struct Echo {
        double delay, gain;
    };
    const Echo echoes[] = {{0.083, 0.30}, {0.161, 0.20}, {0.247, 0.12}, {0.340, 0.07}};
    std::vector<double> buf = dry;
    for (const Echo& e : echoes) {
        const size_t d = frames(e.delay);
        for (size_t i = d; i < buf.size(); ++i) buf[i] += e.gain * dark[i - d];
    }
    return finish("winning", std::move(buf), 0.004, 0.25, 0.7);
}

// A string of crackles: one bang with a low thump, then smaller snaps at
// seeded random moments, fading as the burst burns out.
std::shared_ptr<const AudioClip> make_firecracker() {
    const double length = 0.8;
    std::vector<double> dry(frames(length));
    Noise noise(0xf12eu);
    struct Crack {
        double start, amp, decay, colour;
    };
    std::vector<Crack> cracks{{0.004, 0.7, 0.018, 1800}};
    for (double t = 0.07; t < 0.62; t += noise.range(0.025, 0.085))
        cracks.push_back({t, noise.range(0.45, 0.9) * std::exp(-t / 0.8), noise.range(0.003, 0.009),
                          noise.range(1500, 3200)});

    for (const Crack& c : cracks) {
        const size_t first = frames(c.start);
        const size_t count = std::min(frames(8 * c.decay), dry.size() - first);
        BandPass band;
        band.tune(c.colour, 1.2);
        LowPass soften(4000);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // A half-millisecond ramp keeps each snap sharp but not a digital click.
            const double env = std::min(1.0, t / 0.0005) * std::exp(-t / c.decay);
            const double n = noise.next();
            dry[first + i] += c.amp * env * (0.6 * soften(n) + 1.5 * band(n));
        }
    }
    // The first bang carries a soft low thump.
    const size_t bang = frames(cracks.front().start);
    const size_t thump_end = std::min(dry.size(), bang + frames(0.3));
    for (size_t i = bang; i < thump_end; ++i) {
        const double t = double(i - bang) / kRate;
        dry[i] += 0.35 * std::sin(kTwoPi * 110.0 * t) * std::exp(-t / 0.04) * attack(t, 0.003);
    }
    // Snaps are broadband by nature; two gentle poles take the hiss off the top.
    LowPass top_a(4500), top_b(4500);
    for (double& s : dry) s = top_b(top_a(s));
    std::vector<double> buf = dry;
    LowPass dark(1800);
    std::vector<double> room(dry.size());
    for (size_t i = 0; i < dry.size(); ++i) room[i] = dark(dry[i]);
    for (auto [delay, gain] : {std::pair{0.047, 0.25}, std::pair{0.109, 0.12}}) {
        const size_t d = frames(delay);
        for (size_t i = d; i < buf.size(); ++i) buf[i] += gain * room[i - d];
    }
    return finish("firecracker", std::move(buf), 0.004, 0.08, 0.75);
}

}  // namespace

GameClips synthesize_clips() {
    return GameClips{make_tap(), make_wrong(),   make_whoop(),
                     make_pop(), make_winning(), make_firecracker()};
}

namespace {

// Only the main thread asks for the clips; the lock covers a thread started
// by make_clips_early() being handed over.
std::mutex clips_mutex;
std::shared_future<GameClips> clips_made;

GameClips everyday_clips() {
    return GameClips{make_tap(), make_wrong(), make_whoop(), make_pop(), nullptr, nullptr};
}

}  // namespace

void make_clips_early() {
    std::lock_guard lock(clips_mutex);
    if (!clips_made.valid()) clips_made = std::async(std::launch::async, everyday_clips).share();
}

const GameClips& game_clips() {
    std::shared_future<GameClips> made;
    {
        std::lock_guard lock(clips_mutex);
        if (!clips_made.valid())
            clips_made = std::async(std::launch::deferred, everyday_clips).share();
        made = clips_made;
    }
    return made.get();  // the shared state outlives `made`: clips_made keeps it
}

std::shared_ptr<const AudioClip> winning_clip() {
    static const std::shared_ptr<const AudioClip> clip = make_winning();
    return clip;
}

std::shared_ptr<const AudioClip> firecracker_clip() {
    static const std::shared_ptr<const AudioClip> clip = make_firecracker();
    return clip;
}

}  // namespace tq
