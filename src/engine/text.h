// Outside text made safe for one log or error line: control bytes escaped, long tokens cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

// The text with every control byte written as an escape (\n, \t, \x01, ...), so it
// can never break a line in two or steer the terminal it is shown on: C0, DEL, the
// C1 controls (U+0080-U+009F) and every byte that is not part of well-formed UTF-8
// become \xNN; other UTF-8 text stays as it is. Escaping twice changes nothing more.
std::string escape_controls(std::string_view text);

// A token in double quotes for an error line: at most `max` of its bytes, escaped as
// above, with "..." after the quote when it was cut.
std::string quoted(std::string_view token, size_t max = 80);

}  // namespace tq
