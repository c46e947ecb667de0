/*
 * Writes a JSON document as a single line of text. It walks objects and arrays recursively, hands
 * strings, integers, booleans and null to the library's serializer, and formats floating-point
 * values itself.
 */
#include "driver/json_line.h"

#include <cmath>

#include "board/notation.h"

namespace tq {

namespace {

// The library's default is to throw on text that is not valid UTF-8, and one bad key would then
// lose the whole dump.
constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;

void write(const JsonDoc& j, std::string& out) {
    switch (j.type()) {
        case JsonDoc::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out += ',';
                first = false;
                // Wrapping the key as a document gives it the same quoting and escaping as a
                // string value.
                out += JsonDoc(key).dump(-1, ' ', false, kReplace);
                out += ':';
                write(value, out);
            }
            out += '}';
            break;
        }
        case JsonDoc::value_t::array: {
            out += '[';
            bool first = true;
            for (const JsonDoc& value : j) {
                if (!first) out += ',';
                first = false;
                write(value, out);
            }
            out += ']';
            break;
        }
        case JsonDoc::value_t::number_float: {
            const double v = j.get<double>();
            // json_number already turns infinity and NaN into null; this covers a double put into
            // a document directly.
            out += std::isfinite(v) ? default_double_text(v) : "null";
            break;
        }
        default:
            out += j.dump(-1, ' ', false, kReplace);
            break;
    }
}

}  // namespace

JsonDoc json_number(double v) {
    if (!std::isfinite(v)) return nullptr;
    return JsonDoc(v);
}

std::string json_line(const JsonDoc& doc) {
    std::string out;
    write(doc, out);
    return out;
}

}  // namespace tq
