/*
 * Picks font files on this machine and turns strings into cached textures. The constructor starts
 * SDL_ttf and measures the height of an H in both faces; run() uses that ratio to turn a cap
 * height into an em size, rounds it with bucket_em(), and renders only when runs_ lacks that
 * weight, size and text. font() keeps opened fonts in a list, most recently used first. If the
 * constructor fails, ok_ stays false and run() gives nothing.
 */
#include "platform/sdl/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/log.h"

namespace tq::sdl {

namespace {

constexpr size_t kMaxFonts = 32;
constexpr size_t kMaxRuns = 400;
// Up to this em size every pixel size gets its own font; above it sizes come
// in steps of 6% and the run is scaled, so a growing label opens few fonts.
constexpr int kExactEm = 96;

// Tells only that the path names a regular file; whether it opens as a font is settled in the
// constructor. With the error_code a failed lookup gives false, not an exception.
bool readable(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Bold TrueType files under the system font folder, sorted for a stable pick.
std::vector<std::string> scan_bold_fonts() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const char* root : {"/usr/share/fonts/truetype", "/usr/share/fonts"}) {
        if (!std::filesystem::is_directory(root, ec)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() > 8 && name.ends_with("Bold.ttf")) found.push_back(it->path().string());
        }
        if (!found.empty()) break;
    }
    std::sort(found.begin(), found.end());
    return found;
}

int bucket_em(float em) {
    if (em <= kExactEm) return std::max(4, int(std::lround(em)));
    // Rounds up to whole 6% steps above 96: em 100 is 0.7 steps, taken as 1, so 96 * 1.06 = 101.76
    // gives 102. The 1e-4 keeps a size lying on a step from slipping to the next one through
    // rounding error.
    const float steps = std::ceil(std::log(em / kExactEm) / std::log(1.06f) - 1e-4f);
    return int(std::ceil(kExactEm * std::pow(1.06f, steps)));
}

float cap_height(TTF_Font* f) {
    int minx, maxx, miny, maxy, advance;
    // A font without a usable H gets three quarters of its ascent as cap height.
    if (TTF_GlyphMetrics32(f, 'H', &minx, &maxx, &miny, &maxy, &advance) != 0 || maxy <= 0)
        return float(TTF_FontAscent(f)) * 0.75f;
    return float(maxy);
}

}  // namespace

std::optional<FontFiles> find_fonts(std::string* error) {
    FontFiles f;
    if (const char* env = std::getenv("TUMBLEQUIN_FONT"); env && *env) {
        if (readable(env)) {
            f.bold = f.regular = env;
            return f;
        }
        tq::log().line(std::string("text: TUMBLEQUIN_FONT=") + env +
                       " is not a readable file; looking elsewhere");
    }
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    if (readable(dejavu + "DejaVuSans-Bold.ttf")) {
        f.bold = dejavu + "DejaVuSans-Bold.ttf";
        f.regular = readable(dejavu + "DejaVuSans.ttf") ? dejavu + "DejaVuSans.ttf" : f.bold;
        return f;
    }
    if (readable(dejavu + "DejaVuSans.ttf")) {
        f.bold = f.regular = dejavu + "DejaVuSans.ttf";  // drawn with the bold style
        return f;
    }
    const std::vector<std::string> bold = scan_bold_fonts();
    if (!bold.empty()) {
        f.bold = f.regular = bold.front();
        // Swaps the 8 characters of "Bold.ttf", which the scan guarantees: Foo-Bold.ttf looks for
        // Foo-Regular.ttf beside it. Without one, bold serves both weights.
        const std::string plain = f.bold.substr(0, f.bold.size() - 8) + "Regular.ttf";
        if (readable(plain)) f.regular = plain;
        return f;
    }
    if (error) *error = kNoFontMessage;
    return std::nullopt;
}

TextRenderer::TextRenderer(SDL_Renderer* r, FontFiles files) : r_(r), runs_(kMaxRuns) {
    if (TTF_Init() != 0) {
        error_ = std::string("text: SDL_ttf does not start: ") + TTF_GetError();
        return;
    }
    ttf_started_ = true;
    faces_[0].path = files.regular.empty() ? files.bold : files.regular;
    faces_[1].path = files.bold;
    for (int i = 0; i < 2; ++i) {
        TTF_Font* probe = TTF_OpenFont(faces_[i].path.c_str(), 200);
        if (!probe) {
            error_ = "text: cannot open font " + faces_[i].path + ": " + TTF_GetError();
            return;
        }
        if (i == 1 && faces_[1].path.find("Bold") == std::string::npos)
            TTF_SetFontStyle(probe, TTF_STYLE_BOLD);
        // Cap height over em size: an H 146 pixels tall at 200 gives 0.73, so run() answers a
        // request for 22 pixel capitals with em 30.
        faces_[i].cap_ratio = cap_height(probe) / 200.0f;
        TTF_CloseFont(probe);
    }
    ok_ = true;
}

TextRenderer::~TextRenderer() {
    // Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last.
    runs_.clear();
    for (auto& f : fonts_) TTF_CloseFont(f.second);
    fonts_.clear();
    if (ttf_started_) TTF_Quit();  // counted: other users keep theirs
}

TTF_Font* TextRenderer::font(bool bold, int em) {
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
        if (it->first == std::make_pair(bold, em)) {
            fonts_.splice(fonts_.begin(), fonts_, it);
            return it->second;
        }
    const Face& face = faces_[bold ? 1 : 0];
    // Opened before anything is evicted, so a failed open costs no cached font. Eviction closes
    // the least recently used font, so a pointer from an earlier call must not be kept.
    TTF_Font* f = TTF_OpenFont(face.path.c_str(), em);
    if (!f) return nullptr;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A regular file standing in for bold gets the synthetic bold style.
    if (bold && face.path.find("Bold") == std::string::npos) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (fonts_.size() >= kMaxFonts) {
        TTF_CloseFont(fonts_.back().second);
        fonts_.pop_back();
    }
    fonts_.emplace_front(std::make_pair(bold, em), f);
    return f;
}

std::optional<TextRun> TextRenderer::run(const std::string& text, float cap_px, bool bold) {
    if (!ok_ || text.empty() || !(cap_px > 0.5f)) return std::nullopt;
    // The cap of 2000 bounds the texture size; bigger requests are made up by the scale.
    const int em = bucket_em(std::min(cap_px / faces_[bold ? 1 : 0].cap_ratio, 2000.0f));
    // The text comes last, after two numbers, so spaces or digits in it cannot make two different
    // runs share a key.
    const std::string key = std::to_string(int(bold)) + ' ' + std::to_string(em) + ' ' + text;
    const CachedTexture* hit = runs_.find(key);
    if (!hit) {
        TTF_Font* f = font(bold, em);
        if (!f) return std::nullopt;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return std::nullopt;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
        const int w = s->w, h = s->h;
        SDL_FreeSurface(s);
        if (!t) return std::nullopt;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        const float cap = cap_height(f);
        // The middle of the capitals lies half a cap height above the baseline: ascent 90 and cap
        // 70 give 55 pixels from the top.
        hit = runs_.put(key, {t, w, h, float(TTF_FontAscent(f)) - cap / 2, cap, 0});
    }
    TextRun out;
    out.texture = hit->texture;
    out.w = hit->w;
    out.h = hit->h;
    out.cap_mid = hit->a;
    // Exact sizes draw pixel for pixel; stepped ones are scaled to the cap height.
    out.scale = em <= kExactEm ? 1.0f : cap_px / hit->b;
    return out;
}

}  // namespace tq::sdl
