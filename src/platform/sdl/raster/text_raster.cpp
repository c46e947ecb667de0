#include "platform/sdl/raster/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SIZES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tq::sdl {

namespace {

constexpr size_t kMaxSizes = 32;
// Glyph bitmaps kept over all sizes; past this every size starts its glyphs over.
constexpr size_t kMaxGlyphBytes = 256 * 1024;
// Light hinting: outlines fitted vertically only, advances left as designed.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

constexpr unsigned kReplacement = 0xFFFD;

// A font file read as FreeType asks for its parts, rather than mapped
// whole: a mapping stays resident wherever a table or a glyph was looked
// at, and the pages around it, for as long as the face is open.
unsigned long read_file(FT_Stream s, unsigned long offset, unsigned char* buffer,
                        unsigned long count) {
    if (count == 0) return offset <= s->size ? 0 : 1;  // a seek: 0 when it may go there
    const int fd = int(s->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (unsigned long)n;
    }
    return done;
}

void close_file(FT_Stream s) {
    if (s->descriptor.value >= 0) ::close(int(s->descriptor.value));
    s->descriptor.value = -1;
}

// Opens face 0 of `path` read through a stream of our own, kept in `file`.
FT_Error open_face(FT_Library lib, const std::string& path, FT_Face* face, void** file) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FT_Err_Cannot_Open_Resource;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return FT_Err_Cannot_Open_Resource;
    }
    auto* s = new FT_StreamRec{};
    s->size = (unsigned long)st.st_size;
    s->descriptor.value = fd;
    s->read = read_file;
    s->close = close_file;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = s;
    const FT_Error e = FT_Open_Face(lib, &args, 0, face);
    if (e != 0) {
        // FreeType has closed the stream; only the record is left.
        if (s->descriptor.value >= 0) ::close(int(s->descriptor.value));
        delete s;
        *face = nullptr;
        return e;
    }
    *file = s;
    return 0;
}

void free_file(void*& file) {
    delete static_cast<FT_StreamRec*>(file);
    file = nullptr;
}

int floor_px(long v26_6) {
    return int((v26_6 & -64) / 64);
}
int ceil_px(long v26_6) {
    return floor_px(v26_6 + 63);
}

// The next code point of `s` from `i`, moving `i` past it. A byte that does
// not start a well-formed sequence is one U+FFFD and is skipped alone.
unsigned next_code_point(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return (unsigned char)s[k]; };
    const auto trail = [&](size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
    const unsigned c = byte(i);
    if (c < 0x80) {
        i += 1;
        return c;
    }
    if (c >= 0xC2 && c <= 0xDF && trail(i + 1)) {
        const unsigned cp = (c & 0x1F) << 6 | (byte(i + 1) & 0x3F);
        i += 2;
        return cp;
    }
    if (c >= 0xE0 && c <= 0xEF && trail(i + 1) && trail(i + 2)) {
        const unsigned cp = (c & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            i += 3;
            return cp;
        }
    }
    if (c >= 0xF0 && c <= 0xF4 && trail(i + 1) && trail(i + 2) && trail(i + 3)) {
        const unsigned cp = (c & 0x07) << 18 | (byte(i + 1) & 0x3F) << 12 |
                            (byte(i + 2) & 0x3F) << 6 | (byte(i + 3) & 0x3F);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            i += 4;
            return cp;
        }
    }
    i += 1;
    return kReplacement;
}

// Coverage bytes of a rendered glyph slot, whatever depth FreeType gave.
void copy_coverage(const FT_Bitmap& b, unsigned char* out, int pitch) {
    for (unsigned row = 0; row < b.rows; ++row) {
        const unsigned char* src = b.buffer + long(row) * b.pitch;
        unsigned char* dst = out + size_t(row) * size_t(pitch);
        switch (b.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                for (unsigned x = 0; x < b.width; ++x)
                    dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_GRAY2:
                for (unsigned x = 0; x < b.width; ++x) {
                    const unsigned v = (src[x / 4] >> (6 - 2 * (x % 4))) & 3;
                    dst[x] = (unsigned char)(v ? 256 * v / 3 - 1 : 0);
                }
                break;
            case FT_PIXEL_MODE_GRAY4:
                for (unsigned x = 0; x < b.width; ++x) {
                    const unsigned v = (src[x / 2] >> (4 - 4 * (x % 2))) & 15;
                    dst[x] = (unsigned char)(v ? 256 * v / 15 - 1 : 0);
                }
                break;
            default:
                std::memcpy(dst, src, b.width);
                break;
        }
    }
}

// Top of the capital H at the size set on `face`, loaded with `flags`.
int cap_top(FT_Face face, FT_Int32 flags) {
    const FT_UInt h = FT_Get_Char_Index(face, 'H');
    if (!h || FT_Load_Glyph(face, h, flags) != 0) return 0;
    const FT_GlyphSlot g = face->glyph;
    if (g->bitmap_top == 0 && g->bitmap_left == 0 && g->bitmap.rows == 0 && g->bitmap.width == 0)
        return floor_px(g->metrics.horiBearingY);
    return g->bitmap_top;
}

int ascent_at(FT_Face face) {
    return ceil_px(FT_MulFix(face->ascender, face->size->metrics.y_scale));
}

}  // namespace

TextRaster::~TextRaster() {
    close();
}

void TextRaster::close() {
    for (Size& s : sizes_) FT_Done_Size(s.size);
    sizes_.clear();
    glyph_bytes_ = 0;
    if (faces_[1].face && !shared_face_) FT_Done_Face(faces_[1].face);
    if (faces_[0].face) FT_Done_Face(faces_[0].face);
    if (fallback_.face) FT_Done_Face(fallback_.face);
    free_file(faces_[1].file);
    free_file(faces_[0].file);
    free_file(fallback_.file);
    faces_[0] = faces_[1] = fallback_ = Face{};
    fallback_tried_ = false;
    if (library_) FT_Done_FreeType(library_);
    library_ = nullptr;
}

bool TextRaster::open(const FontFiles& files, std::string* error) {
    close();
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        if (error) *error = "text: FreeType does not start";
        return false;
    }
    const std::string paths[2] = {files.regular.empty() ? files.bold : files.regular, files.bold};
    shared_face_ = paths[0] == paths[1];
    for (int i = 0; i < 2; ++i) {
        Face& f = faces_[i];
        if (i == 1 && shared_face_) {
            f.face = faces_[0].face;
        } else if (open_face(library_, paths[i], &f.face, &f.file) != 0 ||
                   !FT_IS_SCALABLE(f.face)) {
            if (f.face) FT_Done_Face(f.face);
            f.face = nullptr;
            if (error) *error = "text: cannot open font " + paths[i];
            close();
            return false;
        }
        f.synthetic_bold = i == 1 && paths[1].find("Bold") == std::string::npos;
        f.kerning = FT_HAS_KERNING(f.face);
        // The cap height per em decides the em a cap height asks for, so it
        // is measured once, large. Unhinted: at 200 pixels per em hinting
        // moves no font's H here, and leaving it out spares running the
        // font's hinting programs before the first frame.
        FT_Size probe = nullptr;
        if (FT_New_Size(f.face, &probe) == 0) {
            FT_Activate_Size(probe);
            if (FT_Set_Pixel_Sizes(f.face, 0, 200) == 0) {
                const int top = cap_top(f.face, FT_LOAD_NO_HINTING);
                f.cap_ratio = (top > 0 ? float(top) : float(ascent_at(f.face)) * 0.75f) / 200.0f;
            }
            FT_Done_Size(probe);
        }
    }
    return true;
}

TextRaster::Size* TextRaster::fallback_for(unsigned code_point, int em, unsigned& index) {
    if (!fallback_tried_) {
        fallback_tried_ = true;
        for (const std::string& path : fallback_files_) {
            if (open_face(library_, path, &fallback_.face, &fallback_.file) == 0 &&
                FT_IS_SCALABLE(fallback_.face))
                break;
            if (fallback_.face) FT_Done_Face(fallback_.face);
            free_file(fallback_.file);
            fallback_.face = nullptr;
        }
    }
    if (!fallback_.face || !(index = FT_Get_Char_Index(fallback_.face, code_point))) return nullptr;
    return size(false, em, true);
}

TextRaster::Size* TextRaster::size(bool bold, int em, bool fallback) {
    for (auto it = sizes_.begin(); it != sizes_.end(); ++it)
        if (it->bold == bold && it->em == em && it->fallback == fallback) {
            sizes_.splice(sizes_.begin(), sizes_, it);
            FT_Activate_Size(it->size);
            return &*it;
        }
    const Face& f = fallback ? fallback_ : faces_[bold ? 1 : 0];
    FT_Size fs = nullptr;
    if (!f.face || FT_New_Size(f.face, &fs) != 0) return nullptr;
    FT_Activate_Size(fs);
    if (FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(em)) != 0) {
        FT_Done_Size(fs);
        return nullptr;
    }
    if (sizes_.size() >= kMaxSizes) {
        glyph_bytes_ -= sizes_.back().glyph_bytes;
        FT_Done_Size(sizes_.back().size);
        sizes_.pop_back();
        FT_Activate_Size(fs);
    }
    Size s;
    s.bold = bold;
    s.em = em;
    s.size = fs;
    s.fallback = fallback;
    const FT_Fixed y_scale = f.face->size->metrics.y_scale;
    s.ascent = ascent_at(f.face);
    s.height = ceil_px(FT_MulFix(f.face->ascender - f.face->descender, y_scale));
    s.overhang = f.synthetic_bold ? f.face->size->metrics.y_ppem / 10 : 0;
    sizes_.push_front(std::move(s));
    Size& out = sizes_.front();
    const FT_UInt h = FT_Get_Char_Index(f.face, 'H');
    const Glyph* cap = h ? glyph(out, h) : nullptr;
    out.cap = cap && cap->box_top > 0 ? float(cap->box_top) : float(out.ascent) * 0.75f;
    return &out;
}

const TextRaster::Glyph* TextRaster::glyph(Size& s, unsigned index) {
    if (auto it = s.glyphs.find(index); it != s.glyphs.end()) return &it->second;
    FT_Face face = s.fallback ? fallback_.face : faces_[s.bold ? 1 : 0].face;
    Glyph g;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, index, kLoadFlags, &advance) != 0) return nullptr;
    g.advance = int((advance + (1 << 9)) >> 10);  // 16.16 to 26.6, rounded
    if (FT_Load_Glyph(face, index, kLoadFlags) != 0) return nullptr;
    FT_GlyphSlot slot = face->glyph;
    g.hinted_advance = int(slot->metrics.horiAdvance) + s.overhang * 64;
    g.lsb_delta = int(slot->lsb_delta);
    g.rsb_delta = int(slot->rsb_delta);
    g.box_left = slot->bitmap_left;
    g.box_top = slot->bitmap_top;
    g.box_w = int(slot->bitmap.width);
    g.box_h = int(slot->bitmap.rows);
    if (g.box_left == 0 && g.box_top == 0 && g.box_w == 0 && g.box_h == 0) {
        // No preset bitmap box: the outline's own bounds.
        const FT_Glyph_Metrics& m = slot->metrics;
        const int minx = floor_px(m.horiBearingX), maxx = ceil_px(m.horiBearingX + m.width);
        const int maxy = floor_px(m.horiBearingY), miny = maxy - ceil_px(m.height);
        g.box_left = minx;
        g.box_top = maxy;
        g.box_w = maxx - minx;
        g.box_h = maxy - miny;
    }
    g.box_w += s.overhang;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;
    const FT_Bitmap& b = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.w = int(b.width);
    g.h = b.width == 0 ? 0 : int(b.rows);
    if (g.w > 0 && g.h > 0) {
        g.w += s.overhang;
        g.pixels.assign(size_t(g.w) * size_t(g.h), 0);
        copy_coverage(b, g.pixels.data(), g.w);
        // Synthetic bold: each pass smears the coverage one pixel to the right.
        for (int row = 0; row < g.h; ++row) {
            unsigned char* p = g.pixels.data() + size_t(row) * size_t(g.w);
            for (int pass = 0; pass < s.overhang; ++pass)
                for (int col = g.w - 1; col > 0; --col)
                    p[col] = (unsigned char)std::min(255, p[col] + p[col - 1]);
        }
    }
    s.glyph_bytes += g.pixels.size();
    glyph_bytes_ += g.pixels.size();
    return &s.glyphs.emplace(index, std::move(g)).first->second;
}

std::optional<RasterRun> TextRaster::render(std::string_view text, int em, bool bold) {
    if (text.empty() || em <= 0) return std::nullopt;
    Size* s = size(bold, em);
    if (!s) return std::nullopt;
    const Face& f = faces_[bold ? 1 : 0];
    if (glyph_bytes_ > kMaxGlyphBytes) {
        // Between runs no glyph is held, so every store can start over.
        for (Size& each : sizes_) {
            each.glyphs.clear();
            each.glyph_bytes = 0;
        }
        glyph_bytes_ = 0;
    }

    // Pen positions in 26.6 pixels from the left of the first glyph.
    struct Placed {
        const Glyph* g;
        long x;
    };
    std::vector<Placed> line;
    line.reserve(text.size());
    const bool whole = spacing_ == Spacing::WholePixels;
    long pen = 0;
    int minx = 0, maxx = 0, miny = 0, maxy = s->height;
    FT_UInt prev = 0;
    const Glyph* last = nullptr;
    for (size_t i = 0; i < text.size();) {
        const unsigned cp = next_code_point(text, i);
        FT_UInt index = FT_Get_Char_Index(f.face, cp);
        Size* from = s;
        if (!index && cp >= 0x20) {
            // A fallback's glyph, or a mark that shows something is missing.
            if (Size* other = fallback_for(cp, em, index))
                from = other;
            else if (!(index = FT_Get_Char_Index(f.face, kReplacement)))
                index = FT_Get_Char_Index(f.face, '?');
        }
        const Glyph* g = glyph(*from, index);
        if (!g) return std::nullopt;
        if (from != s) index = 0;  // no kerning with another face's glyphs
        if (whole) {
            if (last) pen += last->hinted_advance;
            if (f.kerning && prev && index) {
                FT_Vector k{0, 0};
                if (FT_Get_Kerning(f.face, prev, index, FT_KERNING_UNFITTED, &k) == 0) pen += k.x;
            }
            if (last) {
                // A whole pixel more or less where hinting moved the facing
                // side bearings apart or together by more than half of one.
                const int moved = last->rsb_delta - g->lsb_delta;
                if (moved > 32) pen -= 64;
                if (moved < -31) pen += 64;
            }
            pen = (pen + 32) & -64;
        } else if (last) {
            pen += last->advance;
        }
        prev = index;
        last = g;
        line.push_back({g, pen});
        const int x = floor_px(pen) + g->box_left, y = s->ascent - g->box_top;
        minx = std::min(minx, x);
        maxx = std::max(maxx, x + g->box_w);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y + g->box_h);
    }
    // A line of spaces still has its width.
    if (last) maxx = std::max(maxx, floor_px(pen + (whole ? last->hinted_advance : last->advance)));

    RasterRun run;
    run.w = maxx - minx;
    run.h = maxy - miny;
    if (run.w <= 0 || run.h <= 0) return std::nullopt;
    run.ascent = s->ascent;
    run.cap = s->cap;
    run.alpha.assign(size_t(run.w) * size_t(run.h), 0);
    const int x0 = -minx, y0 = -miny;
    for (const Placed& p : line) {
        const Glyph& g = *p.g;
        const int gx = x0 + floor_px(p.x) + g.left, gy = y0 + s->ascent - g.top;
        const int c0 = std::max(0, -gx), c1 = std::min(g.w, run.w - gx);
        const int r0 = std::max(0, -gy), r1 = std::min(g.h, run.h - gy);
        // Where glyphs overlap, their coverage bytes are OR-ed, as runs have always been drawn.
        for (int r = r0; r < r1; ++r) {
            const unsigned char* src = g.pixels.data() + size_t(r) * size_t(g.w);
            unsigned char* dst = run.alpha.data() + size_t(gy + r) * size_t(run.w) + size_t(gx);
            for (int c = c0; c < c1; ++c) dst[c] |= src[c];
        }
    }
    return run;
}

}  // namespace tq::sdl
