// The scene kit: small helpers every builder uses to make objects, panels,
// buttons and labels. A panel is a table of controls and texts fed to these.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/translations.h"
#include "engine/ui_canvas.h"

namespace tq {
class PanelStack;
}

namespace tq::kit {

std::unique_ptr<Object> make_object(const char* name);
Object& child(Object& parent, const char* name);

// The UI canvas root of the scene (made on first use) and a group on it
// pinned to a window edge.
Object& canvas(Scene& scene);
Object& anchored_group(Object& canvas, const char* name, Anchor anchor);

// A rounded panel; its children are laid out about its centre.
struct PanelSpec {
    const char* name;
    Vec2 position;  // canvas units about the parent
    Vec2 size;
    Color color;
    float corner = 0.2f;
};
Object& panel(Object& parent, const PanelSpec& spec);

// A panel's shade: a full-window translucent sheet behind it that swallows
// releases meant for the controls beneath while it is a target. It starts
// hidden, see-through and no target; the panel stack fades it in and out.
Object& backdrop(Object& parent, const char* name);

// The panel stack on the canvas (made on first use): every panel's root is a
// child of its object, in stack order.
PanelStack& panel_stack(Scene& scene);
// A panel's root on the stack, shown; its shade and sheet go inside.
Object& stack_root(Scene& scene, const std::string& name);

// How a dialog comes and goes.
enum class Opens {
    ByScale,  // rests hidden at scale 0; grows open
    ByAlpha,  // rests hidden with a canvas group at alpha 0; fades in
    Shown     // shown and hidden as a whole
};
// A dialog: a panel that starts hidden and keeps releases on its sheet from
// reaching whatever lies beneath.
Object& dialog(Object& parent, const PanelSpec& spec, Opens opens);

// A control: a rounded key with an icon, bound to one operation. Its object
// is called NAME_button. NAME must be a row of the registry (flow/names.h).
struct ButtonSpec {
    const char* name;  // the control's name
    Vec2 position;
    Vec2 size;
    Color color;
    const char* icon = "";
    std::function<void()> operation;
    float corner = 0.3f;
    std::string label = {};  // a caption in place of (or beside) the icon
    float label_size = 46;
    Color label_color = {1, 1, 1, 1};
};
Button& button(Object& parent, const ButtonSpec& spec);

// A UI text line.
struct LabelSpec {
    const char* name;
    Vec2 position;
    std::string text;
    Color color;
    float size;           // cap height, canvas units
    float max_width = 0;  // shrink to fit; 0: no limit
    TextAlign align = TextAlign::Center;
    // The label shows the game's own texts, in the player's language; false
    // for one that shows what a player or a service wrote (a name).
    bool translate = true;
};
Object& label(Object& parent, const LabelSpec& spec);

}  // namespace tq::kit
