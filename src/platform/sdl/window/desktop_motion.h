// Whether the desktop asks for less motion, read where it is cheap: GTK's
// own settings file (`gtk-enable-animations` in gtk-3.0 or gtk-4.0's
// settings.ini under $XDG_CONFIG_HOME, else ~/.config). No service is
// started and nothing waits: a file that is missing, not a regular file or
// does not say gives no answer, and the game keeps its own default.
#pragma once

#include <optional>
#include <string>

namespace tq::sdl {

// True when animations are switched off, false when on, none when not said.
std::optional<bool> desktop_reduced_motion(const char* xdg_config_home, const char* home);

// The answer of one settings.ini's text: its [Settings] group's
// gtk-enable-animations, as GTK reads a boolean (true/false, 1/0).
std::optional<bool> reduced_motion_in_gtk_settings(const std::string& text);

}  // namespace tq::sdl
