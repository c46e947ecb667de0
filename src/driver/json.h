// A tiny JSON writer for state dumps: one line, keys in the order written.
#pragma once

#include <charconv>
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
    // Whole numbers as digits, others in their shortest exact form.
    Json& value(double v) {
        comma();
        s_ += default_double_text(v);
        return *this;
    }
    Json& value_float(float v) {
        comma();
        if (v == float(int64_t(v)) && v < 1e15f && v > -1e15f) {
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
    void quote(std::string_view v) {
        s_ += '"';
        for (char c : v) {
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
