/*
 * Turns RGBA pixels into a PNG held in memory and writes it to disk. encode_png() filters each
 * row, passes the filtered bytes to zlib_compress() and wraps the result in chunks, and
 * write_png() checks its arguments and saves the bytes. The compressor finds repeats through hash
 * chains and emits literals and matches with fixed Huffman codes through a BitWriter, which packs
 * them into the output vector. The code tables are built on first use and only read after that.
 * Two checksums go in: Adler-32 over the filtered bytes before compression, and CRC-32 over each
 * chunk.
 */
#include "platform/sdl/png.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/log.h"

namespace tq::sdl {

namespace {

// The CRC-32 remainder for each byte value, worked out eight bits at a time so that crc32() needs
// one lookup per byte. The static is filled once, on the first call.
const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Deflate writes bits from the least significant end; Huffman codes go in
// most significant bit first, so they are reversed on the way in.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void bits(uint32_t value, int count) {
        // Fewer than 8 bits are left over between calls, so a 32-bit value fits the 64-bit
        // accumulator. `value` must have no bits set above `count`, or they would spill into the
        // next code.
        acc_ |= uint64_t(value) << n_;
        n_ += count;
        while (n_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            n_ -= 8;
        }
    }
    // Pads the last partial byte with zero bits, so that whatever follows starts on a byte
    // boundary.
    void flush() {
        if (n_ > 0) out_.push_back(uint8_t(acc_));
        acc_ = 0;
        n_ = 0;
    }

  private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int n_ = 0;
};

// Length code 257 + i covers lengths from kLenBase[i], with kLenExtra[i] further bits saying how
// far above it. Index 8 has base 11 and one extra bit, so it covers 11 and 12. Length 258 has a
// code of its own without extra bits.
constexpr std::array<uint16_t, 29> kLenBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLenExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme for distances: the last code starts at 24577 and its 13 extra bits reach 32768.
constexpr std::array<uint16_t, 30> kDistBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed Huffman codes, bit-reversed once for the writer.
struct FixedCodes {
    std::array<uint16_t, 288> lit{};
    std::array<uint8_t, 288> lit_len{};
    std::array<uint8_t, 30> dist{};
    FixedCodes() {
        // Mirrors the low n bits: literal 0 has the 8-bit code 0x30 (00110000) and is stored as
        // 0x0C (00001100).
        auto reverse = [](uint32_t code, int n) {
            uint32_t r = 0;
            for (int i = 0; i < n; ++i) r |= ((code >> i) & 1u) << (n - 1 - i);
            return r;
        };
        // The four ranges have code lengths 8, 9, 7 and 8. Symbols 286 and 287 only complete the
        // table: put_match() goes no higher than 285.
        for (unsigned v = 0; v < 288; ++v) {
            uint32_t code = 0;
            int n = 0;
            if (v < 144)
                code = 0x30 + v, n = 8;
            else if (v < 256)
                code = 0x190 + (v - 144), n = 9;
            else if (v < 280)
                code = v - 256, n = 7;
            else
                code = 0xC0 + (v - 280), n = 8;
            lit[v] = uint16_t(reverse(code, n));
            lit_len[v] = uint8_t(n);
        }
        for (unsigned d = 0; d < 30; ++d) dist[d] = uint8_t(reverse(d, 5));
    }
};

const FixedCodes& fixed_codes() {
    static const FixedCodes codes;
    return codes;
}

void put_literal(BitWriter& w, unsigned v) {
    const FixedCodes& c = fixed_codes();
    w.bits(c.lit[v], c.lit_len[v]);
}

// Expects a length of 3 to 258 and a distance of 1 to 32768, and searches each table from the top
// for the last base that is not too large. Length 20 with distance 100 gives code 269 (base 19)
// with extra value 1 in 2 bits, then distance code 13 (base 97) with extra value 3 in 5 bits.
// Extra bits are plain numbers and are not reversed.
void put_match(BitWriter& w, int length, int distance) {
    int li = 28;
    while (kLenBase[li] > length) --li;
    put_literal(w, 257 + li);
    if (kLenExtra[li]) w.bits(length - kLenBase[li], kLenExtra[li]);
    int di = 29;
    while (kDistBase[di] > distance) --di;
    w.bits(fixed_codes().dist[size_t(di)], 5);
    if (kDistExtra[di]) w.bits(distance - kDistBase[di], kDistExtra[di]);
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The length field counts the data alone, while the CRC covers the type and the data; `start`
// marks where that checked stretch begins.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put_be32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_be32(out, crc32(out.data() + start, out.size() - start));
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. For 10, 20,
// 10 the estimate is 20, so b wins. Ties go to a, then b; a decoder repeats this choice, so the
// order must stay.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

}  // namespace

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& t = crc_table();
    // Inverting on the way in and out lets the result for one piece be passed as `crc` to carry on
    // with the next.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const uint8_t* data, size_t size, uint32_t adler) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        const size_t n = size < 5552 ? size : 5552;  // largest run without overflow
        for (size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        // Both sums are reduced only once per run; 5552 bytes is the most that 32 bits can hold
        // without a reduction in between.
        a %= 65521;
        b %= 65521;
        data += n;
        size -= n;
    }
    return (b << 16) | a;
}

// Greedy matching: at each position the longest match among a few earlier candidates is taken, or
// a literal if none reaches three bytes. For seven equal bytes it writes one literal, then a match
// of length 6 at distance 1, which overlaps the bytes it produces. Positions are kept as int32_t,
// so `size` must stay below 2^31.
std::vector<uint8_t> zlib_compress(const uint8_t* data, size_t size) {
    constexpr int kWindow = 32768, kMaxChain = 8, kMinMatch = 3, kMaxMatch = 258, kGoodEnough = 64;
    constexpr int kHashBits = 15;
    std::vector<uint8_t> out{0x78, 0x01};
    BitWriter w(out);
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed Huffman codes

    // `head` holds the newest position for each hash and `prev`, a ring indexed by position modulo
    // the window, the one before it with the same hash; -1 ends a chain.
    std::vector<int32_t> head(size_t(1) << kHashBits, -1);
    std::vector<int32_t> prev(kWindow, -1);
    auto hash = [&](size_t i) {
        const uint32_t v =
            uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16;
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t i) {
        // A hash reads three bytes, so the last two positions are not entered.
        if (i + kMinMatch > size) return;
        const uint32_t h = hash(i);
        prev[i % kWindow] = head[h];
        head[h] = int32_t(i);
    };

    size_t i = 0;
    while (i < size) {
        int best_len = 0, best_dist = 0;
        if (i + kMinMatch <= size) {
            int32_t cand = head[hash(i)];
            // Keeps comparisons inside the input as well as within the longest length a code can
            // express.
            const size_t limit = std::min<size_t>(kMaxMatch, size - i);
            for (int chain = 0; cand >= 0 && chain < kMaxChain; ++chain) {
                const size_t dist = i - size_t(cand);
                if (dist > size_t(kWindow - 1) || dist == 0) break;
                size_t len = 0;
                // Only a longer match helps: test its last byte first.
                if (size_t(best_len) < limit && data[cand + best_len] == data[i + best_len])
                    while (len < limit && data[cand + len] == data[i + len]) ++len;
                if (int(len) > best_len) {
                    best_len = int(len);
                    best_dist = int(dist);
                    if (len == limit || int(len) >= kGoodEnough) break;
                }
                const int32_t next = prev[size_t(cand) % kWindow];
                if (next >= cand) break;  // the slot was reused by a newer position
                cand = next;
            }
        }
        if (best_len >= kMinMatch) {
            put_match(w, best_len, best_dist);
            // Positions inside the match are entered too, so that later matches can start there.
            for (int k = 0; k < best_len; ++k) insert(i + k);
            i += size_t(best_len);
        } else {
            put_literal(w, data[i]);
            insert(i);
            ++i;
        }
    }
    // Symbol 256 ends the block. The flush must come before the checksum, which starts on a whole
    // byte.
    put_literal(w, 256);
    w.flush();
    put_be32(out, adler32(data, size));
    return out;
}

std::vector<uint8_t> encode_png(int width, int height, const uint8_t* rgba, size_t stride) {
    const size_t row_bytes = size_t(width) * 4;
    // Each row gets the filter that leaves the smallest residuals, the usual
    // heuristic; flat game colours then compress to runs.
    std::vector<uint8_t> filtered;
    filtered.reserve((row_bytes + 1) * size_t(height));
    std::vector<uint8_t> zero(row_bytes, 0);
    // Reads a residual as a signed distance from zero: 1 and 255 both cost 1, and 128 costs the
    // most.
    auto cost = [](uint8_t v) { return long(v < 128 ? v : 256 - v); };
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * stride;
        // The row above the first one counts as zeros, as do the pixels left of the first column.
        const uint8_t* up = y > 0 ? rgba + size_t(y - 1) * stride : zero.data();
        long score[5] = {0, 0, 0, 0, 0};
        for (size_t x = 0; x < row_bytes; ++x) {
            const int a = x >= 4 ? row[x - 4] : 0, b = up[x], c = x >= 4 ? up[x - 4] : 0;
            const uint8_t v = row[x];
            score[0] += cost(v);
            score[1] += cost(uint8_t(v - a));
            score[2] += cost(uint8_t(v - b));
            score[3] += cost(uint8_t(v - (a + b) / 2));
            score[4] += cost(uint8_t(v - paeth(a, b, c)));
        }
        uint8_t type = 0;
        // The strict comparison keeps the lowest filter number on a tie. Where a row repeats the
        // one above, filters 2 and 4 both score 0 and 2 is used.
        for (uint8_t t = 1; t < 5; ++t)
            if (score[t] < score[type]) type = t;
        filtered.push_back(type);
        for (size_t x = 0; x < row_bytes; ++x) {
            // Predictions come from the original pixels, not the filtered ones, since a decoder
            // has those restored by then. The subtraction wraps modulo 256 and is undone by an
            // addition that wraps too.
            const int a = x >= 4 ? row[x - 4] : 0, b = up[x], c = x >= 4 ? up[x - 4] : 0;
            int pred = 0;
            switch (type) {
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
                    break;
            }
            filtered.push_back(uint8_t(row[x] - pred));
        }
    }

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put_be32(ihdr, uint32_t(width));
    put_be32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(),
                {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    put_chunk(png, "IHDR", ihdr);
    put_chunk(png, "IDAT", zlib_compress(filtered.data(), filtered.size()));
    put_chunk(png, "IEND", {});
    return png;
}

bool write_png(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride) {
    if (width <= 0 || height <= 0 || !rgba) {
        tq::log().line("screenshot: nothing to write to " + path);
        return false;
    }
    const std::vector<uint8_t> bytes = encode_png(width, height, rgba, stride);
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        tq::log().line("screenshot: cannot write " + path);
        return false;
    }
    // Closed by hand because buffered bytes may only reach the disk here, and a failure then must
    // be reported; release() keeps the pointer from closing the file a second time.
    if (std::fclose(f.release()) != 0) {
        tq::log().line("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace tq::sdl
