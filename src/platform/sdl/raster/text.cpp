/*
 * Picks font files from environment variables and fixed system paths, and turns strings into
 * cached coverage runs ready to draw. TextRenderer converts a wanted capital height into an em
 * size, lets TextRaster render the string, and keeps the result in a list ordered by use with a
 * map pointing into it. Textures are made from a cached run only on request and live as long as
 * its entry. List, map and texture count must change together, so entries leave through drop()
 * first. A TextRun merely points into its entry and dies with it.
 */
#include "platform/sdl/raster/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/text.h"

namespace tq::sdl {

namespace {

constexpr size_t kMaxRuns = 400;
constexpr int kExactEm = 96;

// The error_code overload makes a missing or unreachable path answer false instead of throwing.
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
            // "Bold.ttf" is 8 characters, so a file with just that name is passed over;
            // find_fonts() cuts the same 8 off to look for the regular face.
            if (name.size() > 8 && name.ends_with("Bold.ttf")) found.push_back(it->path().string());
        }
        // The second root contains the first, so the wider walk is made only when the first finds
        // nothing.
        if (!found.empty()) break;
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Coverage as the alpha of white ARGB8888 pixels, blended and linear filtered.
SDL_Texture* white_texture(SDL_Renderer* r, const uint8_t* alpha, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    const size_t n = size_t(w) * size_t(h);
    const std::unique_ptr<Uint32[]> px(new Uint32[n]);
    // Colour stays white even where coverage is 0, so linear filtering does not bleed dark into
    // the edges. Coverage 128 becomes 0x80FFFFFF.
    for (size_t i = 0; i < n; ++i) px[i] = Uint32(alpha[i]) << 24 | 0xFFFFFFu;
    SDL_UpdateTexture(t, nullptr, px.get(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace

int em_bucket(float em) {
    if (em <= kExactEm) return std::max(4, int(std::lround(em)));
    // Rounds up to a whole number of 6% steps, so runs are shrunk rather than enlarged: em 100 is
    // 0.70 steps, taken as 1, giving 96 * 1.06 = 101.76 and so 102. The 1e-4 keeps float error
    // from pushing an em that sits on a step to the next one.
    const float steps = std::ceil(std::log(em / kExactEm) / std::log(1.06f) - 1e-4f);
    return int(std::ceil(kExactEm * std::pow(1.06f, steps)));
}

std::vector<std::string> fallback_fonts() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("TUMBLEQUIN_FALLBACK_FONTS")) {
        std::string list = env;
        for (size_t at = 0; at <= list.size();) {
            const size_t end = std::min(list.find(':', at), list.size());
            // Empty parts are skipped, so "a::b" gives a and b, and an empty variable gives no
            // fonts.
            if (end > at) out.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    for (const char* path : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                             "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                             "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                             "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                             "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                             "/usr/share/fonts/truetype/arphic/uming.ttc"})
        if (readable(path)) out.push_back(path);
    return out;
}

std::optional<FontFiles> find_fonts(std::string* error) {
    FontFiles f;
    if (const char* env = std::getenv("TUMBLEQUIN_FONT"); env && *env) {
        if (readable(env)) {
            f.bold = f.regular = env;
            return f;
        }
        tq::log().line("text: TUMBLEQUIN_FONT=" + tq::quoted(env, 4096) +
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
        // "Foo-Bold.ttf" becomes "Foo-Regular.ttf"; without such a file the bold one serves both
        // weights.
        const std::string plain = f.bold.substr(0, f.bold.size() - 8) + "Regular.ttf";
        if (readable(plain)) f.regular = plain;
        return f;
    }
    if (error) *error = kNoFontMessage;
    return std::nullopt;
}

std::string cut_to_fit(const std::string& text, float limit,
                       const std::function<float(const std::string&)>& width) {
    static const std::string kEllipsis = "\u2026";
    // Where each character starts; a cut falls only there.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    const auto cut = [&](size_t n) {
        std::string head = text.substr(0, n < starts.size() ? starts[n] : text.size());
        while (!head.empty() && head.back() == ' ') head.pop_back();
        return head + kEllipsis;
    };
    // The most characters that fit, by halving: a longer start is never narrower.
    size_t lo = 0, hi = starts.size();
    while (lo < hi) {
        // Rounding up guarantees progress: with lo 0 and hi 1, rounding down would try 0 forever.
        // For five characters of which three fit, it tries 3 (fits), then 4 (too wide), and stops
        // at 3. Zero characters is never measured, so the bare ellipsis comes back even when wider
        // than the limit.
        const size_t mid = (lo + hi + 1) / 2;
        if (width(cut(mid)) <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return cut(lo);
}

TextRenderer::TextRenderer(SDL_Renderer* r, FontFiles files) : r_(r) {
    ok_ = raster_.open(files, &error_);
    raster_.set_fallbacks(fallback_fonts());
#ifdef __EMSCRIPTEN__
    // The page has always spaced its runs by whole pixels, kerned.
    raster_.set_spacing(TextRaster::Spacing::WholePixels);
#endif
}

TextRenderer::~TextRenderer() {
    clear();
}

// Leaves the entry itself in place; the caller removes it from the list and map.
void TextRenderer::drop(Cached& c) {
    if (!c.texture) return;
    SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
    --textures_;
}

void TextRenderer::clear() {
    for (Entry& e : order_) drop(e.second);
    order_.clear();
    map_.clear();
}

std::optional<TextRun> TextRenderer::run(const std::string& text, float cap_px, bool bold) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!ok_ || text.empty() || !(cap_px > 0.5f)) return std::nullopt;
    const int em = em_bucket(std::min(cap_px / raster_.cap_ratio(bold), 2000.0f));
    // The spaces end the two numbers, so text starting with digits cannot be mistaken for part of
    // the em.
    std::string key = std::to_string(int(bold)) + ' ' + std::to_string(em) + ' ' + text;
    Cached* hit = nullptr;
    if (auto it = map_.find(key); it != map_.end()) {
        // Splicing moves the node without copying, so the iterators held in map_ stay valid.
        order_.splice(order_.begin(), order_, it->second);
        hit = &it->second->second;
    } else {
        std::optional<RasterRun> line = raster_.render(text, em, bold);
        if (!line) return std::nullopt;
        // Evicts only once the new run has rendered, so a failure costs no cached entry. The map
        // entry goes before the list node because its key is read from that node.
        while (map_.size() >= kMaxRuns) {
            drop(order_.back().second);
            map_.erase(order_.back().first);
            order_.pop_back();
        }
        Cached c;
        c.w = line->w;
        c.h = line->h;
        // Baseline row less half the capital height: ascent 20 and cap 14 put the middle at 13.
        c.cap_mid = float(line->ascent) - line->cap / 2;
        c.cap = line->cap;
        c.alpha = std::move(line->alpha);
        // The key is copied here and moved only on the next line; the other way round would store
        // an empty key in the list.
        order_.emplace_front(key, std::move(c));
        map_.emplace(std::move(key), order_.begin());
        hit = &order_.front().second;
    }
    TextRun out;
    out.alpha = hit->alpha.data();
    out.w = hit->w;
    out.h = hit->h;
    out.cap_mid = hit->cap_mid;
    // Exact sizes draw pixel for pixel; stepped ones are scaled to the cap height.
    out.scale = em <= kExactEm ? 1.0f : cap_px / hit->cap;
    out.id = hit;
    return out;
}

SDL_Texture* TextRenderer::texture(const TextRun& run) {
    auto* c = static_cast<Cached*>(const_cast<void*>(run.id));
    if (!c) return nullptr;
    // A failed creation leaves this null, so the next call tries again, and only textures that
    // exist are counted.
    if (!c->texture) {
        c->texture = white_texture(r_, c->alpha.data(), c->w, c->h);
        if (c->texture) ++textures_;
    }
    return c->texture;
}

}  // namespace tq::sdl
