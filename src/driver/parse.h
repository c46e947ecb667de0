// Reading a script: lines of bounded length, words and numbers, strictly (no trailing
// junk).
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace tq::driver {

// Longer than any script needs (a board line is a few hundred bytes), short enough
// that a runaway line never takes the memory with it.
inline constexpr size_t kMaxLineBytes = size_t(1) << 20;

enum class LineRead { line, end, too_long, failed };
// The next line without its newline; too_long when it runs past max bytes (the rest
// is not read), failed when the stream reports an error (a directory, an I/O error).
LineRead read_line(std::istream& in, std::string& out, size_t max = kMaxLineBytes);

std::vector<std::string> split_words(const std::string& s);
// A finite number, the whole word.
bool parse_double(const std::string& s, double& out);
// An integer, the whole word.
bool parse_int(const std::string& s, long long& out);

}  // namespace tq::driver
