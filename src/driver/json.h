// A tiny JSON writer for state dumps: one line, keys in the order written.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "board/notation.h"

namespace tq {

class Json {
  public:
    Json& begin_object() { return open('{'); }
    Json& end_object() { return close('}'); }
    Json& begin_array() { return open('['); }
    Json& end_array() { return close(']'); }
    Json& key(std::string_view k) {
        comma();
        quote(k);
        s_ += ':';
        after_key_ = true;
        return *this;
    }
    Json& value(std::string_view v) {
        comma();
        quote(v);
        return *this;
    }
    Json& value(const char* v) { return value(std::string_view(v)); }
    Json& value(const std::string& v) { return value(std::string_view(v)); }
    Json& value(bool v) {
        comma();
        s_ += v ? "true" : "false";
        return *this;
    }
    Json& null() {
        comma();
        s_ += "null";
        return *this;
    }
    Json& value(int64_t v) {
        comma();
        s_ += std::to_string(v);
        return *this;
    }
    // Whole numbers as digits, others in their shortest exact form; JSON has no
    // infinity or NaN, so those are null.
    Json& value(double v) {
        comma();
        s_ += std::isfinite(v) ? default_double_text(v) : "null";
        return *this;
    }
    // A single-precision value in its own shortest form (0.1f as 0.1).
    Json& value_float(float v) {
        comma();
        // The range test comes first: converting a float out of range is undefined.
        if (!std::isfinite(v)) {
            s_ += "null";
        } else if (v < 1e15f && v > -1e15f && v == std::floor(v)) {
            s_ += std::to_string(int64_t(v));
        } else {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, v);
            s_.append(buf, r.ptr);
        }
        return *this;
    }
    const std::string& str() const { return s_; }

  private:
    Json& open(char c) {
        comma();
        s_ += c;
        first_.push_back(true);
        return *this;
    }
    Json& close(char c) {
        s_ += c;
        first_.pop_back();
        return *this;
    }
    void comma() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (first_.empty()) return;
        if (!first_.back()) s_ += ',';
        first_.back() = false;
    }
    // Bytes that are not UTF-8 (a key from a foreign file) become U+FFFD, so the line
    // stays JSON.
    static size_t utf8_length(std::string_view v, size_t i) {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(v[k]); };
        const unsigned char c = b(i);
        size_t n = c < 0x80           ? 1
                   : (c >> 5) == 0x6  ? 2
                   : (c >> 4) == 0xe  ? 3
                   : (c >> 3) == 0x1e ? 4
                                      : 0;
        if (n == 0 || i + n > v.size()) return 0;
        for (size_t k = 1; k < n; ++k)
            if ((b(i + k) >> 6) != 0x2) return 0;
        // Overlong forms, surrogates and values past U+10FFFF.
        if (n == 2 && c < 0xc2) return 0;
        if (n == 3 && ((c == 0xe0 && b(i + 1) < 0xa0) || (c == 0xed && b(i + 1) >= 0xa0))) return 0;
        if (n == 4 &&
            ((c == 0xf0 && b(i + 1) < 0x90) || c > 0xf4 || (c == 0xf4 && b(i + 1) >= 0x90)))
            return 0;
        return n;
    }
    void quote(std::string_view v) {
        s_ += '"';
        for (size_t i = 0; i < v.size(); ++i) {
            const char c = v[i];
            if (static_cast<unsigned char>(c) >= 0x80) {
                const size_t n = utf8_length(v, i);
                if (n == 0) {
                    s_ += "\\ufffd";
                } else {
                    s_.append(v.substr(i, n));
                    i += n - 1;
                }
                continue;
            }
            switch (c) {
                case '"':
                    s_ += "\\\"";
                    break;
                case '\\':
                    s_ += "\\\\";
                    break;
                case '\n':
                    s_ += "\\n";
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", c);
                        s_ += buf;
                    } else {
                        s_ += c;
                    }
            }
        }
        s_ += '"';
    }

    std::string s_;
    std::vector<bool> first_;
    bool after_key_ = false;
};

}  // namespace tq
