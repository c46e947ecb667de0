#include "scene/look.h"

#include "board/tile_colour.h"
#include "scene/palette.h"

namespace tq::look {

namespace {
// A raised tile's underside, as a share of its face's colour.
constexpr float kRaisedShade = 0.72f;
}  // namespace

Background night_sky() {
    Background bg;
    bg.stops = {{0, palette::kSkyTop}, {1, palette::kSkyBottom}};
    bg.curve = 0.6f;
    bg.vignette = 0.18f;
    Background::Glow glow;
    glow.color = palette::kSkyGlow;
    glow.centre = {0.5f, 0.36f};
    glow.radius = 0.95f;
    glow.strength = 0.30f;
    glow.squash = 0.8f;
    bg.glow = glow;
    return bg;
}

void raise_tile(Sprite& face) {
    face.shadow = true;
    face.shadow_color = palette::kTileShadow;
    face.base_shade = kRaisedShade;
}

Emblem app_icon() {
    // The game's own 2 tile, in its colour; on 64 units the underside is the
    // face moved 3 units down, shaded as a raised tile's is.
    const Color face = tile_colour(2);
    const float shade = kRaisedShade;
    const Color underside{face.r * shade, face.g * shade, face.b * shade, face.a};
    return Emblem{64,  {{{32, 34}, {29, 28}, 11, underside}, {{32, 31}, {29, 28}, 11, face}},
                  "2", {1, 1, 1, 1},
                  31,  26};
}

// No start colour is set here. Distances are on a far smaller scale than the fireworks' canvas
// units: 2.6 * 0.55 / 2 is a flight of about 0.7.
ParticleBurst sparks() {
    ParticleBurst b;
    b.count = 14;
    b.lifetime = 0.55f;
    b.speed = 2.6f;
    b.size = 0.16f;
    b.drag = 1;
    b.fall = 1.1f;
    b.speed_spread = 0.5f;
    b.size_spread = 0.3f;
    b.angle_jitter = 0.6f;
    b.core_light = 0.45f;
    b.halo_alpha = 0.4f;
    return b;
}

ParticleBurst firework_stars(Color color) {
    // Canvas units: with full drag a star comes to rest half its start speed
    // times its life out, about 260 units.
    ParticleBurst b;
    b.start_color = color;
    b.count = 48;
    b.lifetime = 1.5f;
    b.speed = 350;
    b.size = 24;
    b.drag = 1;
    b.fall = 0.3f;
    b.speed_spread = 0.4f;
    b.size_spread = 0.45f;
    b.angle_jitter = 0.5f;
    b.core_light = 0.55f;
    b.halo_alpha = 0.5f;
    return b;
}

// Starts from the stars, so drag, size spread, angle jitter and core light follow any change made
// there. Its reach is 210 * 1.0 / 2 = 105 units, well inside the stars' 260.
ParticleBurst firework_crackle(Color color) {
    ParticleBurst b = firework_stars(color);
    b.count = 18;
    b.lifetime = 1.0f;
    b.speed = 210;
    b.size = 16;
    b.fall = 0.2f;
    b.speed_spread = 0.45f;
    b.halo_alpha = 0.3f;
    return b;
}

}  // namespace tq::look
