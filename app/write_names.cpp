// Writes the registry of controls (src/flow/names.h) into the README's
// control table and the fuzzer's dictionary, between their marker lines:
//   tumblequin-names SOURCE_DIR        (the `names` build target runs it)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "flow/names.h"

namespace {

// Swaps whatever lies between the two marker lines for body and keeps the markers, so a later run
// finds them again. An unreadable file gives empty text and ends like a missing marker: false,
// with nothing written.
bool rewrite(const std::string& path, const std::string& from, const std::string& to,
             const std::string& body) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // A failed search passes npos down to b, so one test covers all three.
    const size_t a = text.find(from);
    const size_t start = a == std::string::npos ? a : text.find('\n', a);
    const size_t b = start == std::string::npos ? start : text.find(to, start + 1);
    if (b == std::string::npos) {
        std::fprintf(stderr, "tumblequin-names: %s has no \"%s\" ... \"%s\" block\n", path.c_str(),
                     from.c_str(), to.c_str());
        return false;
    }
    // With "from\nold\nto", only "old\n" goes; body needs its own final newline, or the closing
    // marker joins its last line.
    text.replace(start + 1, b - start - 1, body);
    std::ofstream(path, std::ios::binary) << text;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tumblequin-names SOURCE_DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    // The README goes first; if it fails, && leaves the dictionary untouched.
    const bool ok = rewrite(root + "/README.md", "<!-- controls: made from the registry -->",
                            "<!-- /controls -->", tq::readme_control_table()) &&
                    rewrite(root + "/fuzz/driver.dict", "# controls: made from the registry",
                            "# /controls", tq::dictionary_control_words());
    return ok ? 0 : 1;
}
