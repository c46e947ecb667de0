/*
 * Gives the scene its icon set and a background root that opens on the night sky and carries the
 * ChangeTheme component returned for the menu.
 */
#include "flow/change_theme.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/look.h"

namespace tq::scene {

ChangeTheme& build_look(Scene& scene) {
    scene.icons = look::icons();
    auto sky = kit::make_object("background");
    sky->background = look::night_sky();
    ChangeTheme& theme = sky->add<ChangeTheme>();
    theme.bg_sprites = look::themes();
    theme.bg_image = sky.get();
    // Moving the unique_ptr leaves the object where it is, so bg_image and the returned reference
    // stay valid.
    scene.add_root(std::move(sky));
    return theme;
}

}  // namespace tq::scene
