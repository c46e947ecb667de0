// How the game's panels come and go: a dialog grows its rectangle to scale 1
// with OutBack and shrinks back to 0 with InBack; a sheet with a canvas group
// fades its alpha the same way. A closed panel hides itself when its tween
// ends. Each new opening or closing stops the one still running on that
// panel, so a late closing callback never hides a panel that was opened again.
#pragma once

#include <functional>

#include "engine/engine.h"
#include "engine/object.h"

namespace tq::panels {

void grow_open(Engine& engine, Object& panel, float seconds);
// `then` runs after the panel has been hidden.
void shrink_closed(Engine& engine, Object& panel, float seconds, std::function<void()> then = {});
void fade_open(Engine& engine, Object& panel, float seconds);
// `then` runs after the panel has been hidden.
void fade_closed(Engine& engine, Object& panel, float seconds, std::function<void()> then = {});

}  // namespace tq::panels
