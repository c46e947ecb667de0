#include "engine/text.h"

#include <cstdio>

namespace tq {

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(u));
                    out += buf;
                } else {
                    out += c;
                }
        }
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
