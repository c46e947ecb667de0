/*
 * Splits script input into lines and words and converts words to numbers, reporting trouble
 * through return values.
 */
#include "driver/parse.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/number_text.h"

namespace tq::driver {

LineRead read_line(std::istream& in, std::string& out, size_t max) {
    out.clear();
    // get() turns a read error (EISDIR, EIO) into badbit rather than an exception.
    for (bool any = false;; any = true) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            if (in.bad()) return LineRead::failed;
            // A last line without a newline still counts as a line; any tells it from a stream
            // with nothing left.
            return any ? LineRead::line : LineRead::end;
        }
        if (c == '\n') return LineRead::line;
        // Tested after the newline, so a line of exactly max bytes is accepted.
        if (out.size() == max) return LineRead::too_long;
        out.push_back(char(c));
    }
}

std::vector<std::string> split_words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool parse_double(const std::string& s, double& out) {
    // Parsed into a local so that out keeps its old value on failure.
    double v = 0;
    if (!parse_decimal(s, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parse_int(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    // from_chars stops at the first character it cannot use, so the pointer test is what refuses
    // "12x"; out already holds 12 by then.
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace tq::driver
