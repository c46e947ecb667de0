#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/look.h"

namespace tq::scene {

void build_look(Scene& scene) {
    scene.icons = look::icons();
    auto sky = kit::make_object("background");
    sky->background = look::night_sky();
    scene.add_root(std::move(sky));
}

}  // namespace tq::scene
