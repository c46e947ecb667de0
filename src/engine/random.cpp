/*
 * Produces repeatable pseudo-random numbers from a 128-bit state, and smooth noise that depends on
 * its coordinates alone. Seeding expands one 64-bit number into the two state words; next_u32
 * advances them, and both range functions map its result to their bounds, so the order of calls
 * decides the values. perlin_noise shares none of that state: it hashes the four corners of a grid
 * cell through a fixed table and blends their gradients.
 */
#include "engine/random.h"

#include <algorithm>
#include <cmath>

namespace tq {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::set_seed(uint64_t seed) {
    // The local seed moves on with each call, so the two words differ and cannot both be zero, a
    // state the generator would never leave.
    state_[0] = splitmix(seed);
    state_[1] = splitmix(seed);
}

// xorshift128+: small, fast and good enough for a puzzle's dice.
uint32_t Random::next_u32() {
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    // The upper half of the sum is returned, as the low bits of this generator are weaker.
    return uint32_t((state_[1] + s0) >> 32);
}

float Random::range(float lo, float hi) {
    // 24 bits over [0, 2^24] inclusive so that both ends can come up.
    const uint32_t r = next_u32() % ((1u << 24) + 1);
    // A float holds every integer up to 2^24 exactly, so t reaches exactly 0 and 1.
    const float t = float(r) / float(1u << 24);
    return lo + (hi - lo) * t;
}

int Random::range(int lo, int hi) {
    // Also keeps the remainder below from dividing by zero. No number is drawn in this case, so
    // the sequence does not advance.
    if (hi <= lo) return lo;
    const uint32_t span = uint32_t(hi - lo);
    // For range(2, 5) the span is 3, the remainder 0 to 2 and the result 2, 3 or 4.
    return lo + int(next_u32() % span);
}

// Improved Perlin noise (Perlin 2002) on a fixed permutation.
namespace {
const unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

int perm(int i) {
    // The mask wraps sums past the table's end, so that 256 reads entry 0.
    return kPerm[i & 255];
}
float fade(float t) {
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with a slope of zero at both ends, which hides the seams
    // between cells.
    return t * t * t * (t * (t * 6 - 15) + 10);
}
float grad(int hash, float x, float y) {
    // The low three bits pick one of eight directions: a hash of 13 gives 5, so -x.
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}
}  // namespace

float perlin_noise(float x, float y) {
    const float fx = std::floor(x), fy = std::floor(y);
    // Reducing before the cast keeps large coordinates within int, and adding 256 lifts negative
    // ones: -1 becomes 255. The pattern repeats every 256 units.
    const int xi = int(std::fmod(double(fx), 256.0) + 256) & 255;
    const int yi = int(std::fmod(double(fy), 256.0) + 256) & 255;
    const float xf = x - fx, yf = y - fy;
    const float u = fade(xf), v = fade(yf);
    // Corner hashes: the first letter is the x side, the second the y side, b being one further.
    const int aa = perm(perm(xi) + yi), ab = perm(perm(xi) + yi + 1);
    const int ba = perm(perm(xi + 1) + yi), bb = perm(perm(xi + 1) + yi + 1);
    const float x1 = grad(aa, xf, yf) + u * (grad(ba, xf - 1, yf) - grad(aa, xf, yf));
    const float x2 = grad(ab, xf, yf - 1) + u * (grad(bb, xf - 1, yf - 1) - grad(ab, xf, yf - 1));
    const float n = x1 + v * (x2 - x1);  // about [-1, 1]
    // At whole coordinates all offsets and weights are zero, so n is 0 and the result 0.5.
    return std::clamp((n + 1.0f) * 0.5f, 0.0f, 1.0f);
}

}  // namespace tq
