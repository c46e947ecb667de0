// Spark bursts: every spark's place, size and fade worked out from the
// burst's time, so a burst needs no per-spark state. A world burst flies in
// world units, one on the UI canvas in canvas units.
#include <algorithm>
#include <cmath>

#include "platform/sdl/raster/paint_math.h"
#include "platform/sdl/raster/painter.h"

namespace tq::sdl {

void Painter::draw_burst(const Object& o, const ParticleBurst& b, float alpha, const Camera& cam,
                         bool ui) {
    if (!b.alive() || b.count <= 0 || b.lifetime <= 0) return;
    const Vec3 ws = o.drawn_world_scale();
    const float scale = (std::fabs(ws.x) + std::fabs(ws.y)) / 2;
    const float ppu = ui ? cam.canvas_scale() : cam.pixels_per_unit();
    const float t = b.time, life = b.lifetime, k = std::clamp(t / life, 0.0f, 1.0f);
    // With full drag a spark slows to a stop at the end of its life: v t (1 - t / 2L).
    const float travel = t * (1 - b.drag * t / (2 * life));
    const float sink = 0.5f * b.fall * b.speed * t * t;
    const Vec2 origin =
        ui ? ui_drawn_screen_position(o, cam) : cam.world_to_screen(o.drawn_world_position());
    const float fade = 1 - k * k;  // bright for most of the flight, then gone
    const Color core = mixed(b.start_color, {1, 1, 1, b.start_color.a}, b.core_light);
    for (int i = 0; i < b.count; ++i) {
        const float jitter = unit_hash(b.seed, uint32_t(i), 1) - 0.5f;
        const float angle = 2 * kPi * (float(i) + b.angle_jitter * jitter) / float(b.count) +
                            unit_hash(b.seed, 0, 7) * 2 * kPi;
        const float speed =
            b.speed * ((1 - b.speed_spread) + b.speed_spread * unit_hash(b.seed, uint32_t(i), 2));
        const float dist = speed * travel * scale;
        const float wx = std::cos(angle) * dist, wy = std::sin(angle) * dist - sink * scale;
        const Vec2 p{origin.x + wx * ppu, origin.y - wy * ppu};
        const float size =
            b.size * scale * ppu * (1 - k) *
            ((1 - b.size_spread) + b.size_spread * unit_hash(b.seed, uint32_t(i), 3));
        const float a = alpha * fade * std::clamp(b.start_color.a, 0.0f, 1.0f);
        if (size < 0.3f || a <= 0.004f) continue;
        // A soft halo in the spark's colour under a hot, lighter core.
        if (b.halo_alpha > 0)
            shapes_.soft_box({p, size, size, 0}, size, size * 0.55f + 0.5f,
                             to_sdl(b.start_color, a * b.halo_alpha));
        shapes_.disc(p, size * 0.5f, to_sdl(core, a));
    }
}

}  // namespace tq::sdl
