// Shapes blended straight into a software renderer's pixels must come out
// exactly as SDL's own tinted, blended copies make them: one copy at a time
// (stretched, cut by the surface's edge, the viewport and the clip), and
// whole scenes of sparks, tiles and shadows painted both ways.
#include "platform/sdl/raster/shape_blend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/texture_cache.h"

namespace tq::sdl {
namespace {

// Each step (a shift-xor or a multiply by an odd number) can be undone in 32 bits, so different
// indices give different values, and index 0 gives 0. It keeps no state, which lets two canvases
// start from the same bytes.
uint32_t noise(uint32_t i) {
    i ^= i >> 16;
    i *= 0x7feb352dU;
    i ^= i >> 15;
    i *= 0x846ca68bU;
    return i ^ (i >> 16);
}

// A surface of noise, every byte in use (padding and alpha included), with
// a software renderer on it.
struct Canvas {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    // The pixels depend only on size, format and position, so two canvases built with the same
    // arguments start byte for byte equal, and a later difference can only come from the drawing.
    // If the surface can't be made, both pointers stay null; checking the renderer is therefore
    // enough to know that both exist.
    Canvas(int w, int h, Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!surface) return;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] =
                    noise(uint32_t(y * w + x));
    }
    ~Canvas() {
        // The renderer draws into the surface's memory, so it has to go first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // Copies whole rows by pitch, so the alpha or unused byte of each pixel is compared as well as
    // the colours. The surface must exist.
    std::vector<uint8_t> bytes() const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        return {p, p + size_t(surface->pitch) * size_t(surface->h)};
    }
};

// How many bytes differ, and the first that does.
std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // An empty result means equal, so tests compare it with "" and a failure prints the details.
    // For {1, 2, 3} and {1, 5, 4} it gives "2 bytes differ, the first at 1: 2 against 5".
    if (a.size() != b.size()) return "sizes differ";
    size_t n = 0, first = 0;
    // The count goes up only on a mismatch, because && stops early on equal bytes; first is
    // therefore set once, at the lowest differing index.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && n++ == 0) first = i;
    if (n == 0) return "";
    return std::to_string(n) + " bytes differ, the first at " + std::to_string(first) + ": " +
           std::to_string(a[first]) + " against " + std::to_string(b[first]);
}

// Draws each copy twice on identical noise, once by SDL through a texture and once by MaskBlender
// straight into the pixels, then compares the two surfaces. Every format, tint, mod and copy is
// combined, so a row added to one table multiplies the work of the others.
TEST(ShapeBlend, CopiesMatchSdlByteForByte) {
    constexpr int W = 40, H = 30, M = 19;  // surface; mask side
    // A mask holding every alpha value, with clear and solid runs.
    std::vector<uint8_t> mask(M * M);
    // The mask has 361 bytes: 40 clear ones, 291 in the middle and 30 solid ones. The cast wraps i
    // * 7 at 256, so i = 40 gives 280 - 256 = 24. As 7 is odd, any 256 consecutive indices give
    // all 256 values, and the middle run is long enough for that.
    for (int i = 0; i < M * M; ++i) mask[size_t(i)] = uint8_t(i < 40 ? 0 : i > 330 ? 255 : i * 7);

    // src is in mask texels. dst and clip are relative to the viewport, as SDL takes them: with
    // the viewport at x = 5, a clip at x = 4 starts at surface column 9.
    struct Copy {
        const char* what;
        SDL_Rect src, dst;
        SDL_Rect viewport;  // w == 0: the whole surface
        SDL_Rect clip;      // w == 0: none
        bool here;          // done by the blender, not left to SDL
    };
    // Stretched copies are expected from the blender only when nothing cuts them; the last two
    // rows are cut and must be declined. A copy wholly off the surface still counts as done, with
    // no pixel changed.
    const Copy copies[] = {
        {"as large as the mask", {0, 0, M, M}, {6, 4, M, M}, {}, {}, true},
        {"a corner", {0, 0, 9, 9}, {10, 10, 9, 9}, {}, {}, true},
        {"a texel wider", {9, 0, 9, 9}, {3, 2, 10, 10}, {}, {}, true},
        {"a texel narrower", {0, 9, 9, 9}, {3, 2, 8, 8}, {}, {}, true},
        {"one texel stretched along an edge", {9, 0, 1, 6}, {5, 5, 17, 6}, {}, {}, true},
        {"stretched one way only", {0, 0, 9, 9}, {2, 3, 12, 9}, {}, {}, true},
        {"over the left and top edges", {0, 0, M, M}, {-7, -5, M, M}, {}, {}, true},
        {"over the right and bottom edges", {0, 0, M, M}, {30, 20, M, M}, {}, {}, true},
        {"off the surface", {0, 0, M, M}, {50, 3, M, M}, {}, {}, true},
        {"cut by the clip", {0, 0, M, M}, {6, 4, M, M}, {}, {10, 8, 9, 7}, true},
        {"in a viewport", {0, 0, M, M}, {2, 3, M, M}, {5, 4, 30, 20}, {}, true},
        {"cut by a viewport", {0, 0, M, M}, {20, 10, M, M}, {5, 4, 30, 20}, {}, true},
        {"in a viewport, cut by its clip",
         {0, 0, M, M},
         {1, 1, M, M},
         {5, 4, 30, 20},
         {4, 4, 8, 30},
         true},
        {"stretched and cut by the clip", {0, 0, 9, 9}, {6, 4, 11, 11}, {}, {8, 8, 20, 20}, false},
        {"stretched over the edge", {0, 0, 9, 9}, {-3, 4, 11, 11}, {}, {}, false},
    };
    const SDL_Color tints[] = {{255, 255, 255, 255}, {30, 200, 90, 255}, {10, 20, 30, 128}};
    // The last is no tint at all: SDL's quick blend, done here only onto
    // pixels laid out as the mask's texture is.
    const SDL_Color mods[] = {{255, 255, 255, 128}, {255, 140, 40, 255}, {255, 140, 40, 77},
                              {0, 0, 0, 255},       {200, 220, 255, 3},  {90, 255, 255, 254},
                              {255, 255, 255, 255}};
    // The first two formats have an unused byte, the next two keep alpha in the top byte and the
    // last two in the lowest. A channel written to the wrong place shows up in at least one of
    // them.
    const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888,   SDL_PIXELFORMAT_BGR888,
                              SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                              SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888};
    for (const Uint32 format : formats)
        for (const SDL_Color tint : tints) {
            std::vector<uint8_t> baked(mask);
            // The blender takes alphas already scaled by the tint's, while the texture below is
            // made from the raw mask and the tint. With a tint alpha of 128, a mask value of 255
            // becomes (32640 + 127) / 255 = 128. The rounding matters, since one step of
            // difference in alpha can change the blended bytes.
            for (uint8_t& a : baked) a = uint8_t((a * tint.a + 127) / 255);
            // bm points into baked, which must stay alive and unchanged through all the copies
            // made with this tint.
            const BlendMask bm{baked.data(), M, M, tint};
            for (const SDL_Color mod : mods)
                for (const Copy& c : copies) {
                    SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ", " + c.what +
                                 ", tint " + std::to_string(tint.g) + ", mod " +
                                 std::to_string(mod.g) + "/" + std::to_string(mod.a));
                    // New canvases for every combination keep earlier blends from piling up, so a
                    // mismatch belongs to the one case named in the trace.
                    Canvas sdl(W, H, format), here(W, H, format);
                    ASSERT_NE(sdl.renderer, nullptr);
                    ASSERT_NE(here.renderer, nullptr);
                    // Both renderers get the same viewport and clip, though nothing is drawn
                    // through the second one. copy() is handed neither rectangle, so they can
                    // reach the blender only through blend_target, which must be called after they
                    // are set.
                    for (Canvas* k : {&sdl, &here}) {
                        if (c.viewport.w) SDL_RenderSetViewport(k->renderer, &c.viewport);
                        if (c.clip.w) SDL_RenderSetClipRect(k->renderer, &c.clip);
                    }
                    SDL_Texture* t = make_alpha_texture(sdl.renderer, mask.data(), M, M, tint);
                    ASSERT_NE(t, nullptr);
                    // Nearest sampling repeats or drops whole texels when stretching; a filtered
                    // copy would mix neighbouring alphas and give other bytes.
                    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
                    SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
                    SDL_SetTextureAlphaMod(t, mod.a);
                    SDL_RenderCopy(sdl.renderer, t, &c.src, &c.dst);
                    // SDL may hold copies in a queue. The surface is read directly afterwards, so
                    // without the flush the comparison could see the noise before the copy landed.
                    SDL_RenderFlush(sdl.renderer);
                    SDL_DestroyTexture(t);

                    const std::optional<BlendTarget> target =
                        blend_target(here.renderer, here.surface);
                    ASSERT_TRUE(target.has_value());
                    MaskBlender blender;
                    const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
                    const bool like_texture =
                        format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
                    // blends() is asked before any copy, and its answer depends on the pixel
                    // layout as well as the mod. An untinted, opaque mod is accepted for RGB888
                    // and ARGB8888, which keep red, green and blue in the same bits, and refused
                    // for the other four formats.
                    ASSERT_EQ(blender.blends(*target, mod, SDL_BLENDMODE_BLEND),
                              !plain || like_texture);
                    if (plain && !like_texture) continue;
                    const bool done = blender.copy(*target, bm, c.src, c.dst, mod);
                    // The return value is checked on its own, so a blender that declines
                    // everything fails here instead of passing for want of pixels to compare.
                    EXPECT_EQ(done, c.here);
                    if (done) {
                        EXPECT_EQ(differences(here.bytes(), sdl.bytes()), "");
                    }
                }
        }
}

// Checks the refusals: pixel formats, blend modes and renderer states for which the caller has to
// leave the drawing to SDL.
TEST(ShapeBlend, TakesOnlyWhatItCanDoExactly) {
    struct Target {
        const char* what;
        Uint32 format;
        bool usable;
    };
    const Target targets[] = {
        {"the window's pixels", SDL_PIXELFORMAT_RGB888, true},
        {"a screenshot's pixels", SDL_PIXELFORMAT_RGBA32, true},
        {"sixteen-bit pixels", SDL_PIXELFORMAT_RGB565, false},
        {"ten-bit channels", SDL_PIXELFORMAT_ARGB2101010, false},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        // RGB888 reports 24 bits a pixel but is stored in 32, so every format except the
        // sixteen-bit one asks for a depth of 32.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
            0, 16, 16, SDL_BITSPERPIXEL(t.format) == 16 ? 16 : 32, t.format);
        ASSERT_NE(s, nullptr);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        ASSERT_NE(r, nullptr);
        const std::optional<BlendTarget> target = blend_target(r, s);
        EXPECT_EQ(target.has_value(), t.usable);
        if (t.usable) {
            // Other blend modes are not done here at all.
            MaskBlender blender;
            EXPECT_TRUE(blender.blends(*target, {200, 100, 50, 128}, SDL_BLENDMODE_BLEND));
            EXPECT_FALSE(blender.blends(*target, {200, 100, 50, 128}, SDL_BLENDMODE_ADD));
            EXPECT_FALSE(blender.blends(*target, {200, 100, 50, 128}, SDL_BLENDMODE_NONE));
            // Drawing into a texture, or scaled, the pixels are elsewhere.
            SDL_Texture* layer =
                SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
            ASSERT_NE(layer, nullptr);
            SDL_SetRenderTarget(r, layer);
            EXPECT_FALSE(blend_target(r, s).has_value());
            // The target is put back before the scale is tried; otherwise the next refusal could
            // still be due to the texture and would prove nothing about scaling.
            SDL_SetRenderTarget(r, nullptr);
            SDL_DestroyTexture(layer);
            SDL_RenderSetScale(r, 2, 2);
            EXPECT_FALSE(blend_target(r, s).has_value());
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
}

// Whole scenes painted with and without the direct blend.
struct Scenery {
    Scene scene{nullptr};
    Camera camera;
    Scenery(int w, int h) {
        camera.screen_w = float(w);
        camera.screen_h = float(h);
        // The view reaches 6.4 units above and below the centre. At 270 by 480 pixels that makes
        // 37.5 pixels a unit and 3.6 units to each side, which is where the edge scenes put their
        // objects.
        camera.ortho_size = 6.4f;
        auto bg = std::make_unique<Object>("backdrop");
        bg->background = Background{};
        bg->background->stops = {{0, {0.1f, 0.1f, 0.3f, 1}}, {1, {0.3f, 0.1f, 0.4f, 1}}};
        scene.add_root(std::move(bg));
    }
    // Time and seed are fixed and nothing here advances them, so repeated paintings of one scene
    // show the same sparks. The scene takes ownership of the object and the returned reference
    // points into it.
    Object& burst(Vec3 at, float time, Color c, float halo, unsigned seed, int count = 14) {
        auto s = std::make_unique<Object>("sparks");
        s->local_position = at;
        s->particles = ParticleBurst{};
        ParticleBurst& b = *s->particles;
        b.start_color = c;
        b.playing = true;
        b.time = time;
        b.seed = seed;
        b.count = count;
        b.core_light = 0.6f;
        b.halo_alpha = halo;
        b.size_spread = 0.5f;
        b.speed_spread = 0.4f;
        b.angle_jitter = 0.5f;
        return scene.add_root(std::move(s));
    }
    // Returns the object already in the scene, so a case can still change its sprite's size,
    // corner, layer or shadow before painting.
    Object& tile(Vec3 at, Color c, float turn = 0) {
        auto t = std::make_unique<Object>("tile");
        t->local_position = at;
        t->rotation = turn;
        t->sprite = Sprite{c, {0.8f, 0.8f}, 0.2f, Shape::RoundedRect, SortLayer::TileBg, 0, true};
        return scene.add_root(std::move(t));
    }
    Object& text(Vec3 at, const std::string& value, float size, Color c, float turn = 0,
                 Vec3 scale = {1, 1, 1}) {
        auto t = std::make_unique<Object>("label");
        t->local_position = at;
        t->rotation = turn;
        t->local_scale = scale;
        t->text = Text{value, c, size, TextAlign::Center, 0, true, SortLayer::TileLabel, 0};
        return scene.add_root(std::move(t));
    }
};

// Paints one frame on a surface, renderer and painter of its own, so nothing carries over between
// calls. With changes set, paint_changes is therefore the painter's first paint.
std::vector<uint8_t> painted(const Scenery& s, int w, int h, Uint32 format, bool direct,
                             bool changes) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    std::vector<uint8_t> out;
    {
        // The inner block ends the painter's life before the renderer it was built on is
        // destroyed.
        Painter painter(r, find_fonts(nullptr));
        if (direct) painter.blend_into(surface);
        if (changes)
            painter.paint_changes(&s.scene, s.camera, w, h);
        else
            painter.paint(&s.scene, s.camera, w, h);
        // The pixels are read from the surface itself, so queued drawing has to be finished first.
        SDL_RenderFlush(r);
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        out.assign(p, p + size_t(surface->pitch) * size_t(h));
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return out;
}

// A scene to paint, and what it shows.
struct SceneCase {
    const char* what;
    // A plain function pointer, so the lambdas in the tables can't capture anything; what a scene
    // needs must be written inside it.
    void (*build)(Scenery&);
};

// Each scene, in two pixel layouts, whole and as changes, paints the same
// bytes with the direct blend as with SDL's copies, and is not the bare backdrop.
template <size_t N>
void expect_same_with_and_without(const SceneCase (&cases)[N]) {
    constexpr int W = 270, H = 480;
    const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGBA32};
    for (const SceneCase& c : cases)
        for (const Uint32 format : formats)
            for (const bool changes : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", " + SDL_GetPixelFormatName(format) +
                             (changes ? ", paint_changes" : ", paint"));
                Scenery s(W, H);
                // The scene is built once and painted both ways, so the two results can differ
                // only through the direct blend.
                c.build(s);
                const std::vector<uint8_t> sdl = painted(s, W, H, format, false, changes);
                const std::vector<uint8_t> here = painted(s, W, H, format, true, changes);
                EXPECT_EQ(differences(here, sdl), "");
                // Something was drawn at all: not the bare backdrop.
                Scenery bare(W, H);
                // Two empty paintings would also match. Comparing with the backdrop alone catches
                // a scene that drew nothing, so every case must change at least one byte.
                EXPECT_NE(differences(painted(bare, W, H, format, false, false), sdl), "");
            }
}

TEST(ShapeBlend, ScenesPaintTheSameWithAndWithoutIt) {
    const SceneCase cases[] = {
        {"a fresh burst with halos",
         [](Scenery& s) {
             s.burst({0, 0, 0}, 0.02f, {1, 0.8f, 0.2f, 1}, 0.5f, 3, 24);
         }},
        {"a burst half done, over tiles",
         [](Scenery& s) {
             s.tile({-0.5f, 0, 0}, {0.9f, 0.4f, 0.2f, 1});
             s.tile({0.5f, 0, 0}, {0.2f, 0.6f, 0.9f, 1}, 12);
             s.burst({0, 0.2f, 0}, 0.3f, {0.4f, 1, 0.6f, 1}, 0.45f, 8, 18);
         }},
        {"faint sparks at the end of their life",
         [](Scenery& s) {
             s.burst({0.3f, -1, 0}, 0.5f, {1, 1, 1, 0.7f}, 0.6f, 5);
         }},
        {"bursts over every edge of the window",
         [](Scenery& s) {
             s.burst({-3.6f, 0, 0}, 0.1f, {1, 0.3f, 0.3f, 1}, 0.5f, 11);
             s.burst({3.6f, 2, 0}, 0.1f, {0.3f, 0.3f, 1, 1}, 0.5f, 12);
             s.burst({0, 6.4f, 0}, 0.12f, {1, 1, 0.3f, 1}, 0.5f, 13);
             s.burst({1, -6.4f, 0}, 0.08f, {0.3f, 1, 1, 1}, 0.5f, 14);
         }},
        {"many bursts in one place",
         [](Scenery& s) {
             // The twelve bursts step right by 0.1 units while their times run from 0 to 0.25
             // twice, so sparks of different ages overlap and small blending errors can add up.
             for (unsigned i = 0; i < 12; ++i)
                 s.burst({0.1f * float(i), 0, 0}, 0.05f * float(i % 6), {1, 0.6f, 0.1f, 1}, 0.4f,
                         20 + i);
         }},
        // Their insides are blended fills, over the whole window and past its edges.
        {"translucent boxes over tiles",
         [](Scenery& s) {
             s.tile({-0.5f, 0, 0}, {0.9f, 0.4f, 0.2f, 1});
             s.tile({0.5f, 1, 0}, {0.2f, 0.6f, 0.9f, 1}, 20);
             s.tile({0, -0.5f, 0}, {0.3f, 0.9f, 0.4f, 0.55f});
             Object& dim = s.tile({0, 0, 0}, {0.05f, 0, 0.1f, 0.62f});
             // The window is 7.2 by 12.8 units, so this box passes it by 0.9 units on each side
             // and 0.6 at top and bottom, and its fill has to be cut on all four edges.
             dim.sprite->size = {9, 14};
             dim.sprite->shadow = false;
             dim.sprite->layer = SortLayer::Effects;
             // An alpha of 0.02 is about 5 out of 255, where the blend changes a pixel so little
             // that rounding decides the result.
             Object& faint = s.tile({-2.5f, 3, 0}, {1, 1, 1, 0.02f});
             faint.sprite->size = {3, 2};
             faint.sprite->layer = SortLayer::Effects;
         }},
        // A panel's corners up to a radius of 128 pixels are blended here,
        // larger ones by SDL.
        {"large rounded panels over tiles",
         [](Scenery& s) {
             s.tile({-0.5f, 0, 0}, {0.9f, 0.4f, 0.2f, 1});
             Object& panel = s.tile({0.3f, 0.4f, 0}, {0.15f, 0.2f, 0.45f, 0.85f});
             panel.sprite->size = {6, 10};
             panel.sprite->corner = 0.4f;
             panel.sprite->layer = SortLayer::Effects;
             Object& larger = s.tile({-0.2f, -1, 0}, {0.8f, 0.8f, 0.3f, 0.5f});
             larger.sprite->size = {7.2f, 11};
             larger.sprite->corner = 0.5f;
             larger.sprite->layer = SortLayer::Effects;
         }},
    };
    expect_same_with_and_without(cases);
}

// Text runs are blended from their coverage bytes where the copy is exact
// (unturned, unscaled) or turned (sampled where they land), and left to
// SDL's copies of a texture otherwise.
TEST(ShapeBlend, TextPaintsTheSameWithAndWithoutIt) {
    // Asks for fonts with the same call that painted() uses, so a machine without any reports a
    // skip rather than a failure.
    if (!find_fonts(nullptr)) GTEST_SKIP() << "no font installed";
    const SceneCase cases[] = {
        {"labels on tiles, tinted",
         [](Scenery& s) {
             s.tile({-0.5f, 0, 0}, {0.9f, 0.4f, 0.2f, 1});
             s.tile({0.5f, 0, 0}, {0.2f, 0.6f, 0.9f, 1});
             s.text({-0.5f, 0, 0}, "64", 0.3f, {1, 0.95f, 0.9f, 1});
             s.text({0.5f, 0, 0}, "2048", 0.25f, {0.1f, 0.1f, 0.2f, 1});
         }},
        {"plain white and faded",
         [](Scenery& s) {
             s.text({0, 2, 0}, "Best 12345", 0.4f, {1, 1, 1, 1});
             s.text({0, 1, 0}, "Tap to merge", 0.3f, {1, 1, 1, 0.45f});
             s.text({0, -1, 0}, "Level 7", 0.5f, {0.3f, 0.9f, 0.5f, 0.02f});
         }},
        {"over every edge of the window",
         [](Scenery& s) {
             // Text is centred on its position, so a label 0.2 units inside the edge runs partly
             // out of the window.
             s.text({-3.4f, 0, 0}, "Left edge", 0.5f, {1, 0.8f, 0.2f, 1});
             s.text({3.4f, 1, 0}, "Right edge", 0.5f, {1, 1, 1, 1});
             s.text({0, 6.3f, 0}, "Top", 0.6f, {0.6f, 0.7f, 1, 1});
             s.text({0, -6.3f, 0}, "Bottom", 0.6f, {0.6f, 0.7f, 1, 0.7f});
         }},
        {"turned, stretched and above the exact sizes",
         [](Scenery& s) {
             // Each of these labels departs from the plain case in its own way: a turn of 15, a
             // horizontal scale of 1.3, a size of 3.0 and a very long line.
             s.text({0, 3, 0}, "Turned", 0.4f, {1, 1, 1, 1}, 15);
             s.text({0, 1, 0}, "Wide", 0.4f, {1, 0.5f, 0.5f, 1}, 0, {1.3f, 1, 1});
             s.text({0, -2, 0}, "8K", 3.0f, {0.9f, 0.9f, 0.3f, 1});
             s.text({0, -4.5f, 0}, "wider than the blended spans go, a long line of text", 0.45f,
                    {1, 1, 1, 0.9f});
         }},
    };
    expect_same_with_and_without(cases);
}

}  // namespace
}  // namespace tq::sdl
