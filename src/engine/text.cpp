#include "engine/text.h"

#include <cstdio>

namespace tq {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0 when the byte
// there starts none (a stray continuation byte, an overlong form, a
// surrogate, past U+10FFFF, cut short).
size_t utf8_length(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3;
        if (b == 0xe0) lo = 0xa0;
        if (b == 0xed) hi = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4;
        if (b == 0xf0) lo = 0x90;
        if (b == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (i + n > s.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xbf) return 0;
    return n;
}

void append_hex(std::string& out, unsigned char u) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(u));
    out += buf;
}

}  // namespace

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            append_hex(out, u);
        } else if (u < 0x80) {
            out += c;
        } else if (const size_t n = utf8_length(text, i); n == 0) {
            // Not UTF-8: a terminal in an 8-bit mode would take 0x80-0x9f as controls.
            append_hex(out, u);
        } else if (u == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
            // U+0080-U+009F, the C1 controls (U+009B starts an escape sequence as ESC [ does).
            append_hex(out, u);
            append_hex(out, static_cast<unsigned char>(text[i + 1]));
            i += 2;
            continue;
        } else {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        ++i;
    }
    return out;
}

std::string quoted(std::string_view token, size_t max) {
    const bool cut = token.size() > max;
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) about the inlined
    // copy of a literal put in front of a temporary string.
    std::string out = "\"";
    out += escape_controls(token.substr(0, max));
    out += cut ? "\"..." : "\"";
    return out;
}

}  // namespace tq
