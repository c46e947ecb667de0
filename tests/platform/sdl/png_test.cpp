// The screenshot PNG writer: checksums, the deflate stream, and whole files
// decoded back to their pixels.
#include "platform/sdl/png.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"

namespace tq::sdl {
namespace {

// A small inflater for what the writer emits (stored and fixed-Huffman
// blocks); it rejects anything else, so a stray block type fails the test.
class Inflater {
  public:
    // Keeps only a reference to the input, so the compressed vector must outlive the inflater. Use
    // a fresh one for each stream, since bad_ is not cleared between calls.
    explicit Inflater(const std::vector<uint8_t>& in) : in_(in) {}

    // Walks blocks until one carries the final bit, then checks the Adler-32 trailer against the
    // output. Malformed input gives nullopt, not a partial result. Six bytes is the floor: two of
    // header and four of trailer.
    std::optional<std::vector<uint8_t>> zlib() {
        if (in_.size() < 6) return std::nullopt;
        // The low nibble 8 means deflate, and the two header bytes read big-endian must divide by
        // 31: 0x78 0x01 is 30721, or 31 * 991.
        if ((in_[0] & 0x0F) != 8 || ((in_[0] << 8) | in_[1]) % 31 != 0) return std::nullopt;
        pos_ = 2;
        std::vector<uint8_t> out;
        for (bool last = false; !last;) {
            last = bits(1);
            const int type = int(bits(2));
            if (type == 0) {
                // A stored block's length starts on a byte boundary. The rest of cur_ is dropped,
                // and pos_ already points past it because bits() loads whole bytes.
                bitn_ = 0;
                if (pos_ + 4 > in_.size()) return std::nullopt;
                const unsigned len = in_[pos_] | in_[pos_ + 1] << 8,
                               nlen = in_[pos_ + 2] | in_[pos_ + 3] << 8;
                // The length is followed by its complement, so 5 must come with 0xFFFA. The size
                // check comes before the copy, which would otherwise read past the input.
                if ((len ^ 0xFFFF) != nlen || pos_ + 4 + len > in_.size()) return std::nullopt;
                out.insert(out.end(), in_.begin() + long(pos_ + 4),
                           in_.begin() + long(pos_ + 4 + len));
                pos_ += 4 + len;
            } else if (type == 1) {
                if (!fixed_block(out)) return std::nullopt;
            } else {
                return std::nullopt;
            }
            if (bad_) return std::nullopt;
        }
        bitn_ = 0;
        // The trailer must be exactly the last four bytes, so stray bytes after the final block
        // fail as well as missing ones.
        if (pos_ + 4 != in_.size()) return std::nullopt;
        const uint32_t want = uint32_t(in_[pos_]) << 24 | uint32_t(in_[pos_ + 1]) << 16 |
                              uint32_t(in_[pos_ + 2]) << 8 | in_[pos_ + 3];
        if (want != adler32(out.data(), out.size())) return std::nullopt;
        return out;
    }

  private:
    // Takes bits from the low end of each byte and places the first one lowest: 1, 1, 0 in arrival
    // order gives 3. With n = 0 it consumes nothing, which codes without extra bits rely on.
    uint32_t bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (bitn_ == 0) {
                if (pos_ >= in_.size()) {
                    bad_ = true;
                    return 0;
                }
                cur_ = in_[pos_++];
                bitn_ = 8;
            }
            v |= uint32_t(cur_ & 1) << i;
            cur_ >>= 1;
            --bitn_;
        }
        return v;
    }
    // Huffman codes arrive most significant bit first.
    uint32_t code(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 1) | bits(1);
        return v;
    }
    // Reads one fixed-Huffman symbol by lengthening the code from 7 to 8 to 9 bits until it falls
    // in a range for that length. Exhausted input still decodes to some symbol, so the caller must
    // test bad_ before using the result.
    int literal() {
        uint32_t c = code(7);
        // Seven-bit codes stop at 0x17. The shortest eight-bit code, 0x30, starts with 0x18, so a
        // longer code cannot be mistaken for one of these.
        if (c <= 0x17) return int(256 + c);
        c = (c << 1) | bits(1);
        if (c >= 0x30 && c <= 0xBF) return int(c - 0x30);
        if (c >= 0xC0 && c <= 0xC7) return int(280 + c - 0xC0);
        c = (c << 1) | bits(1);
        if (c >= 0x190 && c <= 0x1FF) return int(144 + c - 0x190);
        bad_ = true;
        return 256;
    }
    // Appends to the output of all blocks so far, so a match may reach back into an earlier block.
    // Returns true only on the end symbol, 256.
    bool fixed_block(std::vector<uint8_t>& out) {
        static constexpr std::array<int, 29> kLen{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
        // Extra bits that follow each length symbol. Symbol 266 has index 9, base 13 and one extra
        // bit, so it means 13 or 14.
        static constexpr std::array<int, 29> kLenX{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr std::array<int, 30> kDist{
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        for (;;) {
            const int sym = literal();
            if (bad_) return false;
            if (sym < 256) {
                out.push_back(uint8_t(sym));
                continue;
            }
            if (sym == 256) return true;
            // literal() can return 286 and 287, which would index past the 29 entries of the
            // length tables.
            if (sym > 285) return false;
            const int li = sym - 257;
            const int len = kLen[li] + int(bits(kLenX[li]));
            const int di = int(code(5));
            if (di > 29) return false;
            // The first four distance codes are exact; after that each pair gains one bit. Code 10
            // has base 33 and 4 extra bits, covering 33 to 48.
            const int extra = di < 4 ? 0 : di / 2 - 1;
            const size_t dist = size_t(kDist[di]) + bits(extra);
            if (dist > out.size()) return false;
            // Copies byte by byte because a match may overlap its own output: distance 1 repeats
            // the last byte len times. The size grows with each push, so the source moves along
            // too.
            for (int k = 0; k < len; ++k) out.push_back(out[out.size() - dist]);
        }
    }

    const std::vector<uint8_t>& in_;
    size_t pos_ = 0;
    uint8_t cur_ = 0;
    int bitn_ = 0;
    bool bad_ = false;
};

// Big-endian read without a bounds check: the caller must ensure that at + 4 does not pass the
// end.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a PNG into chunks, checking every CRC on the way.
std::vector<Chunk> chunks(const std::vector<uint8_t>& png) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_GE(png.size(), 8u);
    EXPECT_EQ(0, std::memcmp(png.data(), kSig, 8));
    std::vector<Chunk> out;
    size_t at = 8;
    // Twelve bytes is an empty chunk: length, type and CRC. If a chunk claims more than is left,
    // the loop stops early and the final position check reports it.
    while (at + 12 <= png.size()) {
        const uint32_t len = be32(png, at);
        if (at + 12 + len > png.size()) break;
        // The CRC covers the type and data but not the length field, hence the start at +4 and the
        // span of len + 4.
        EXPECT_EQ(be32(png, at + 8 + len), crc32(png.data() + at + 4, len + 4))
            << "bad CRC in chunk at " << at;
        out.push_back(
            {std::string(png.begin() + long(at + 4), png.begin() + long(at + 8)),
             std::vector<uint8_t>(png.begin() + long(at + 8), png.begin() + long(at + 8 + len))});
        at += 12 + len;
    }
    EXPECT_EQ(at, png.size());
    return out;
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 12 the estimate is 18, so 20 wins.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The pixels of an RGBA8 PNG, undoing each row's filter.
std::vector<uint8_t> decode(const std::vector<uint8_t>& png, int& w, int& h) {
    std::vector<uint8_t> idat;
    const auto parts = chunks(png);
    EXPECT_FALSE(parts.empty());
    if (parts.empty()) return {};
    EXPECT_EQ(parts.front().type, "IHDR");
    EXPECT_EQ(parts.back().type, "IEND");
    const auto& ihdr = parts.front().data;
    w = int(be32(ihdr, 0));
    h = int(be32(ihdr, 4));
    EXPECT_EQ(ihdr[8], 8);  // bits per channel
    EXPECT_EQ(ihdr[9], 6);  // RGBA
    // One zlib stream may be split over several IDAT chunks, so they are joined in file order
    // before inflating.
    for (const auto& c : parts)
        if (c.type == "IDAT") idat.insert(idat.end(), c.data.begin(), c.data.end());
    Inflater inf(idat);
    const auto raw = inf.zlib();
    EXPECT_TRUE(raw.has_value());
    if (!raw) return {};
    const size_t row = size_t(w) * 4;
    // Each row is preceded by its filter byte: 37 by 23 pixels inflate to (148 + 1) * 23 = 3427
    // bytes.
    EXPECT_EQ(raw->size(), (row + 1) * size_t(h));
    std::vector<uint8_t> px(row * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t type = (*raw)[size_t(y) * (row + 1)];
        const uint8_t* in = raw->data() + size_t(y) * (row + 1) + 1;
        uint8_t* out = px.data() + size_t(y) * row;
        // Points at the row already decoded, not the filtered input, since filters predict from
        // real pixels. The first row has none and uses zeros.
        const uint8_t* up = y > 0 ? out - row : nullptr;
        for (size_t x = 0; x < row; ++x) {
            const int a = x >= 4 ? out[x - 4] : 0, b = up ? up[x] : 0,
                      c = (up && x >= 4) ? up[x - 4] : 0;
            int pred = 0;
            switch (type) {
                case 0:
                    pred = 0;
                    break;
                case 1:
                    pred = a;
                    break;
                case 2:
                    pred = b;
                    break;
                case 3:
                    pred = (a + b) / 2;
                    break;
                case 4:
                    pred = paeth(a, b, c);
                    break;
                default:
                    ADD_FAILURE() << "unknown filter " << int(type);
                    return {};
            }
            // The sum wraps modulo 256 as the filter requires: 250 + 10 gives 4.
            out[x] = uint8_t(in[x] + pred);
        }
    }
    return px;
}

TEST(Checksums, KnownValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    const std::string wiki = "Wikipedia";
    EXPECT_EQ(adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
    EXPECT_EQ(adler32(nullptr, 0), 1u);
    // Adler sums are reduced in runs; a long run of 0xFF crosses that boundary.
    std::vector<uint8_t> ff(100000, 0xFF);
    // Reference sums reduced after every byte, so they cannot overflow whatever the run length.
    uint32_t a = 1, b = 0;
    for (uint8_t v : ff) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(adler32(ff.data(), ff.size()), (b << 16) | a);
}

TEST(Deflate, RoundTripsEveryKindOfInput) {
    std::mt19937 rng(7);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {0x42}});
    cases.push_back({"all literal values", {}});
    for (int i = 0; i < 512; ++i) cases.back().second.push_back(uint8_t(i));
    cases.push_back({"long run", std::vector<uint8_t>(70000, 9)});
    std::vector<uint8_t> noise(50000);
    for (auto& v : noise) v = uint8_t(rng());
    cases.push_back({"noise", noise});
    // A block repeated just under the window apart exercises the longest distances.
    std::vector<uint8_t> far(32600);
    // The last 600 bytes repeat the first 600 at distance 32000, inside the 32768-byte window.
    for (size_t i = 0; i < far.size(); ++i) far[i] = noise[i % 32000];
    cases.push_back({"far repeat", far});
    std::vector<uint8_t> text;
    for (int i = 0; i < 3000; ++i) {
        const std::string word = "tile" + std::to_string(i % 37) + " ";
        text.insert(text.end(), word.begin(), word.end());
    }
    cases.push_back({"words", text});

    for (const auto& [name, data] : cases) {
        const std::vector<uint8_t> z = zlib_compress(data.data(), data.size());
        Inflater inf(z);
        const auto back = inf.zlib();
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_EQ(*back, data) << name;
    }
    // Runs compress, or screenshots would be megabytes.
    EXPECT_LT(zlib_compress(cases[3].second.data(), cases[3].second.size()).size(), 1000u);
}

TEST(Png, DecodesToTheSamePixels) {
    // A gradient, flat areas and noise, so rows pick different filters; the
    // stride is wider than a row, as an SDL surface's may be.
    const int w = 37, h = 23;
    // Twelve padding bytes per row keep the 0xEE fill, so an encoder that ignored the stride would
    // produce wrong pixels.
    const size_t stride = size_t(w) * 4 + 12;
    std::vector<uint8_t> img(stride * h, 0xEE);
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.data() + size_t(y) * stride + size_t(x) * 4;
            if (y < 8) {
                p[0] = uint8_t(x * 7);
                p[1] = uint8_t(y * 11);
                p[2] = 200;
                p[3] = 255;
            } else if (y < 16) {
                p[0] = 10, p[1] = 20, p[2] = 30, p[3] = uint8_t(x < 18 ? 255 : 0);
            } else {
                for (int c = 0; c < 4; ++c) p[c] = uint8_t(rng());
            }
        }
    const std::vector<uint8_t> png = encode_png(w, h, img.data(), stride);
    int dw = 0, dh = 0;
    const std::vector<uint8_t> px = decode(png, dw, dh);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    // These checks abort the test because the row comparison below reads px at offsets derived
    // from w and h.
    ASSERT_EQ(px.size(), size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(0, std::memcmp(px.data() + size_t(y) * w * 4, img.data() + size_t(y) * stride,
                                 size_t(w) * 4))
            << "row " << y;
}

TEST(Png, WriteFailsCleanlyOnABadPath) {
    tq::log().set_echo(false);
    tq::log().clear();
    const uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_FALSE(write_png("/nonexistent-dir/shot.png", 1, 1, px, 4));
    EXPECT_TRUE(tq::log().contains("cannot write /nonexistent-dir/shot.png"));
    // Here the zero width alone must cause the refusal, whatever the path.
    EXPECT_FALSE(write_png("/tmp/never.png", 0, 5, px, 4));
}

}  // namespace
}  // namespace tq::sdl
