/*
 * Finds out whether animations are switched off by reading GTK's settings files as plain text.
 * desktop_reduced_motion() picks the config folder and tries gtk-4.0 before gtk-3.0; the first
 * file that gives an answer decides, and one that is silent passes the question on. The sense is
 * turned round on the way: animations off means reduced motion is true.
 */
#include "platform/sdl/window/desktop_motion.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/regular_file.h"

namespace tq::sdl {

namespace {

// Carriage returns go too, so files with Windows line ends parse the same.
std::string trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(" \t\r");
    if (from == std::string::npos) return {};
    const size_t to = s.find_last_not_of(" \t\r");
    return s.substr(from, to - from + 1);
}

// A settings file is a few lines; anything far bigger is not one.
constexpr std::streamsize kMaxBytes = 64 * 1024;

std::optional<std::string> read_small_file(const std::filesystem::path& path) {
    // Checked before opening, because opening a named pipe for reading can block until something
    // writes to it.
    if (!not_a_regular_file(path.string()).empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(size_t(kMaxBytes), '\0');
    in.read(text.data(), kMaxBytes);
    // A short file ends the read early, so gcount() gives the real length; a longer one is cut at
    // the limit.
    text.resize(size_t(in.gcount()));
    return text;
}

}  // namespace

std::optional<bool> reduced_motion_in_gtk_settings(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool in_settings = false;
    std::optional<bool> answer;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            in_settings = line == "[Settings]";
            continue;
        }
        const size_t eq = line.find('=');
        if (!in_settings || eq == std::string::npos) continue;
        if (trimmed(line.substr(0, eq)) != "gtk-enable-animations") continue;
        const std::string value = trimmed(line.substr(eq + 1));
        // The last line that says wins, as in GTK's key files.
        if (value == "false" || value == "0") answer = true;
        if (value == "true" || value == "1") answer = false;
    }
    return answer;
}

std::optional<bool> desktop_reduced_motion(const char* xdg_config_home, const char* home) {
    std::filesystem::path config;
    // An unset, empty or relative XDG_CONFIG_HOME falls back to .config under the home folder.
    if (xdg_config_home && *xdg_config_home && std::filesystem::path(xdg_config_home).is_absolute())
        config = xdg_config_home;
    else if (home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    for (const char* gtk : {"gtk-4.0", "gtk-3.0"})
        if (const auto text = read_small_file(config / gtk / "settings.ini"))
            if (const auto answer = reduced_motion_in_gtk_settings(*text)) return answer;
    return std::nullopt;
}

}  // namespace tq::sdl
