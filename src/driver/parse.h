// Reading a script line: words and numbers, strictly (no trailing junk).
#pragma once

#include <string>
#include <vector>

namespace tq::driver {

std::vector<std::string> split_words(const std::string& s);
// A finite number, the whole word.
bool parse_double(const std::string& s, double& out);
// An integer, the whole word.
bool parse_int(const std::string& s, long long& out);

}  // namespace tq::driver
