// Screenshots of the scene as PNG files, with no display needed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace tq::sdl {

// Paints the engine's scene at the camera's screen size with SDL's software
// renderer into memory and writes it as a PNG. False if it cannot (no font,
// no memory, a path that cannot be written), with the reason in *why when
// given, else in one log line naming the file.
bool write_screenshot(Engine& engine, const std::string& png_path, std::string* why = nullptr);

// Reads the renderer's current viewport back as RGBA rows and writes a PNG.
bool write_renderer_png(SDL_Renderer* r, int w, int h, const std::string& png_path);

}  // namespace tq::sdl
