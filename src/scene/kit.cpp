/*
 * Makes the UI objects the builders put together, each helper resting on simpler ones: a child is
 * an empty object, a panel gives it an image, and a dialog or backdrop adds a release target and
 * starts hidden. Parents own what is added to them, so callers get plain references. The canvas
 * and the panel stack are looked up in the scene on each call and made when absent, so no state is
 * kept here.
 */
#include "scene/kit.h"

#include <stdexcept>

#include "flow/names.h"
#include "flow/panel_stack.h"
#include "scene/palette.h"

namespace tq::kit {

std::unique_ptr<Object> make_object(const char* name) {
    return std::make_unique<Object>(name);
}

Object& child(Object& parent, const char* name) {
    return parent.add_child(make_object(name));
}

Object& canvas(Scene& scene) {
    for (const auto& r : scene.roots())
        if (r->canvas_root) return *r;
    // The flag set here is what the search above goes by, so later calls return this same object.
    auto c = make_object("canvas");
    c->canvas_root = true;
    return scene.add_root(std::move(c));
}

Object& anchored_group(Object& canvas, const char* name, Anchor anchor) {
    Object& g = child(canvas, name);
    g.anchor = anchor;
    return g;
}

Object& panel(Object& parent, const PanelSpec& spec) {
    Object& p = child(parent, spec.name);
    p.local_position = {spec.position.x, spec.position.y, 0};
    p.image = Image{spec.color, spec.size, spec.corner, 1, ""};
    return p;
}

Object& backdrop(Object& parent, const char* name) {
    // Far larger than the reference canvas, so it covers any window shape.
    Object& b = panel(parent, {name, {0, 0}, {6000, 6000}, {0, 0, 0, 0}, 0});
    // The component is added now, though not yet a target, so builders can set its options, as the
    // dialogs do with passes_to_board.
    b.add<UiTarget>().raycast_target = false;
    b.set_active(false);
    return b;
}

PanelStack& panel_stack(Scene& scene) {
    Object& c = canvas(scene);
    if (Object* group = c.find_child("panels"))
        if (PanelStack* stack = group->get<PanelStack>()) return *stack;
    // The first call fixes the stack's place among the canvas's children, and with it the drawing
    // order.
    return child(c, "panels").add<PanelStack>();
}

Object& stack_root(Scene& scene, const std::string& name) {
    PanelStack& stack = panel_stack(scene);
    return stack.object().add_child(make_object(name.c_str()));
}

Object& dialog(Object& parent, const PanelSpec& spec, Opens opens) {
    Object& d = panel(parent, spec);
    d.add<UiTarget>();
    switch (opens) {
        case Opens::ByScale:
            // The Motion given to the panel stack has to match: Grow for scale 0, Fade for alpha
            // 0.
            d.local_scale = {0, 0, 0};
            break;
        case Opens::ByAlpha:
            d.group_alpha = 0.0f;
            break;
        case Opens::Shown:
            break;
    }
    d.set_active(false);
    return d;
}

Button& button(Object& parent, const ButtonSpec& spec) {
    // Checked before anything is added, so an unknown name throws with the parent unchanged.
    if (!control_name(spec.name))
        throw std::logic_error(std::string("control ") + spec.name + " is not in the registry");
    Object& o = parent.add_child(std::make_unique<Object>(std::string(spec.name) + "_button"));
    o.local_position = {spec.position.x, spec.position.y, 0};
    o.image = Image{spec.color, spec.size, spec.corner, 1, spec.icon, palette::kIconInk};
    Button& b = o.add<Button>();
    b.name = spec.name;
    b.on_click = spec.operation;
    // The caption sits 5% of its size below centre and may fill 86% of the width: 2.3 and 378.4
    // units for size 46 on a key 440 wide.
    if (!spec.label.empty())
        label(o, {"caption",
                  {0, -spec.label_size * 0.05f},
                  spec.label,
                  spec.label_color,
                  spec.label_size,
                  spec.size.x * 0.86f});
    return b;
}

Object& label(Object& parent, const LabelSpec& spec) {
    Object& o = child(parent, spec.name);
    o.local_position = {spec.position.x, spec.position.y, 0};
    o.text = Text{spec.text,      spec.color, spec.size,          spec.align,
                  spec.max_width, true,       SortLayer::Default, 0};
    o.text->translate = spec.translate;
    return o;
}

}  // namespace tq::kit
