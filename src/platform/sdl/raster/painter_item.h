// What the painter collects from the scene tree before drawing: one entry
// per drawable, with the alpha and clip area its ancestors give it.
#pragma once

#include "engine/object.h"
#include "platform/sdl/raster/painter.h"

namespace tq::sdl {

struct Painter::Item {
    int layer = 0, order = 0, seq = 0;
    enum Kind { SpriteItem, TextItem, BurstItem } kind = SpriteItem;
    const Object* object = nullptr;
    float alpha = 1;
    const Object* clipper = nullptr;  // nearest ancestor with a clip area
    bool ui = false;                  // on the canvas: image, sprite and text in turn
};

}  // namespace tq::sdl
