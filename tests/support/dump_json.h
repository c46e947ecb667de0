// The driver's dumps read back as JSON documents, for tests to compare
// fields rather than scan text. The dump keeps its keys in the order it
// writes them, and so does Json: two objects are equal only in the same order.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tq::test {

using Json = nlohmann::ordered_json;

// One document; text that is not JSON fails the calling test and reads as a
// discarded value (whose fields cannot be read).
inline Json parse_json(const std::string& text) {
    Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) ADD_FAILURE() << "not JSON: " << text.substr(0, 400);
    return j;
}

// A JSON literal written in a test, e.g. json(R"({"fake":4})").
inline Json json(const std::string& text) {
    return parse_json(text);
}

// Every line of a run's output, each parsed on its own.
inline std::vector<Json> json_lines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(parse_json(line));
    return out;
}

// Whether a dump lists the control among those shown ("controls").
inline bool shows_control(const Json& dump, const std::string& name) {
    for (const Json& c : dump.at("controls"))
        if (c.at("name") == name) return true;
    return false;
}

// The object keys of a document in the order the text gives them, nested
// ones included; repeated keys are listed each time, where parsing keeps one.
inline std::vector<std::string> keys_in_order(const std::string& text, int depth) {
    std::vector<std::string> keys;
    Json::parser_callback_t seen = [&](int d, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && d == depth)
            keys.push_back(parsed.get<std::string>());
        return true;
    };
    if (Json::parse(text, seen, /*allow_exceptions=*/false).is_discarded())
        ADD_FAILURE() << "not JSON: " << text.substr(0, 400);
    return keys;
}

}  // namespace tq::test
