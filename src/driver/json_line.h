// The dump's JSON: documents are nlohmann's ordered_json (keys in the order
// they are set), written on one line by nlohmann's serializer, all but the
// 64-bit floats. Those we write ourselves: nlohmann prints a whole double
// as 2.0 and 2^50 as 1.125899906842624e+15, where the dump has always
// printed whole numbers as digits (2, 1125899906842624), and other numbers
// in their shortest exact form.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "driver/json_doc.h"

namespace tq {

// A number the game holds as a double (a tile's number, a time, a stored
// float); JSON has no infinity or NaN, so those are null.
JsonDoc json_number(double v);

// One line, no spaces. Text that is not UTF-8 (a key from a foreign file)
// has each bad byte replaced by U+FFFD, so the line stays JSON.
std::string json_line(const JsonDoc& doc);

}  // namespace tq
