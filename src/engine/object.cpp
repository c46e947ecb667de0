/*
 * Implements the object tree: ownership, activity, and transforms computed on demand. An object
 * owns its children and components but holds plain pointers to its parent and scene, so
 * reparenting releases the child from one list and adds it to another. World values are not
 * cached; each call climbs the parents, and the drawn versions repeat that climb with some scales
 * and rotations put at rest. Destruction and component removal are handed to the engine, which is
 * reached through the scene and so exists only for objects bound to a running one.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/translations.h"

namespace tq {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Vec3 rotate_z(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

std::string Text::shown() const {
    if (!translate) return args ? i18n::format(value, *args) : value;
    const std::string_view text = i18n::tr(value);
    return args ? i18n::format(text, *args) : std::string(text);
}

Object::Object(std::string name) : name_(std::move(name)) {}

// Tweens and routines live in the engine and are tied to this object by pointer, so they are
// stopped here. The body runs before the members are destroyed, so the components are still alive
// when their routines are stopped. Children go afterwards, each running this same destructor.
Object::~Object() {
    if (!scene_ || !scene_->engine()) return;
    Engine& engine = *scene_->engine();
    engine.tweens().kill(this);
    engine.routines().stop_owned_by(*this);
    for (auto& c : components_) engine.routines().stop_owned_by(*c);
}

void Object::destroy() {
    if (scene_ && scene_->engine())
        scene_->engine()->destroy(*this);
    else
        log().line("cannot destroy " + name_ + ": it is in no running scene");
}

// Looks at direct children only and gives null when there is no match. The pointer is moved out
// first, so the erase drops an empty slot and the caller owns the child. Its scene_ is left as it
// was.
std::unique_ptr<Object> Object::release_child(const Object* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == child) {
            std::unique_ptr<Object> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            return out;
        }
    return nullptr;
}

std::unique_ptr<Component> Object::release_component(const Component* component) {
    for (auto it = components_.begin(); it != components_.end(); ++it)
        if (it->get() == component) {
            std::unique_ptr<Component> out = std::move(*it);
            components_.erase(it);
            return out;
        }
    return nullptr;
}

Object& Object::add_child(std::unique_ptr<Object> child) {
    child->parent_ = this;
    // Under a destroyed object it is going too, at the same time.
    if (destroyed_) child->visit([](Object& o) { o.destroyed_ = true; });
    Object& ref = *child;
    // By now the child knows its parent but is not yet in children_, so a search from this object
    // during adopt does not find it.
    if (scene_) scene_->adopt(ref);
    children_.push_back(std::move(child));
    return ref;
}

void Object::bring_to_front() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Object>& c) { return c.get() == this; });
    if (it == siblings.end() || it + 1 == siblings.end()) return;
    // The others keep their order: moving B in A B C D gives A C D B.
    std::rotate(it, it + 1, siblings.end());
}

// new_parent must not be null or lie inside this subtree, which would make the tree a loop. World
// position and scale are read first, because they depend on the old parent. The local rotation is
// carried over unchanged, so the world rotation follows the new parent.
void Object::set_parent_keep_world(Object* new_parent) {
    if (parent_ == new_parent) return;
    const Vec3 world = world_position();
    const Vec3 wscale = world_scale();
    std::unique_ptr<Object> self;
    if (parent_) self = parent_->release_child(this);
    if (!self) return;  // roots are owned by the scene and are not moved here
    new_parent->add_child(std::move(self));
    const Vec3 ps = new_parent->world_scale();
    // World scale 2 under a parent of scale 4 becomes local 0.5; an axis the parent scales to zero
    // gets 1 instead of a division by zero.
    local_scale = {ps.x ? wscale.x / ps.x : 1, ps.y ? wscale.y / ps.y : 1,
                   ps.z ? wscale.z / ps.z : 1};
    set_world_position(world);
}

// Searches depth first, so a match deep under the first child wins over a direct second child. The
// object itself is not considered.
Object* Object::find_child(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Object* deeper = c->find_child(name)) return deeper;
    }
    return nullptr;
}

bool Object::active_in_hierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void Object::set_active(bool active) {
    if (active_ == active) return;
    const bool was = active_in_hierarchy();
    active_ = active;
    // Only a real change from hidden to shown restarts bursts. Activating an object under an
    // inactive parent does nothing here; the parent's own activation later walks down to it.
    if (!was && active_in_hierarchy()) restart_bursts();
}

void Object::restart_bursts() {
    // An inactive descendant stays hidden, so its whole subtree is skipped.
    if (!active_) return;
    if (particles) {
        particles->time = 0;
        particles->playing = true;
        // Unsigned arithmetic wraps, and the seed changes each time, so a replay does not repeat
        // the last run's seed.
        particles->seed = particles->seed * 1664525u + 1013904223u;
    }
    for (auto& c : children_) c->restart_bursts();
}

bool Object::has_tag(std::string_view tag) const {
    for (auto& t : tags_)
        if (t == tag) return true;
    return false;
}

// Scales the local offset, turns it, then adds the parent's position. With a parent at (10, 0),
// scale 2, turned 90 degrees, local (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 Object::world_position() const {
    if (!parent_) return local_position;
    const Vec3 ps = parent_->world_scale();
    const Vec3 scaled{local_position.x * ps.x, local_position.y * ps.y, local_position.z * ps.z};
    return parent_->world_position() + rotate_z(scaled, parent_->world_rotation());
}

// Undoes world_position in reverse order: subtract, turn back, divide by scale. Where the parent's
// scale is zero, no local value could reach the target, so that axis gets 0.
void Object::set_world_position(Vec3 p) {
    if (!parent_) {
        local_position = p;
        return;
    }
    const Vec3 ps = parent_->world_scale();
    const Vec3 rel = rotate_z(p - parent_->world_position(), -parent_->world_rotation());
    local_position = {ps.x ? rel.x / ps.x : 0, ps.y ? rel.y / ps.y : 0, ps.z ? rel.z / ps.z : 0};
}

Vec3 Object::world_scale() const {
    if (!parent_) return local_scale;
    const Vec3 ps = parent_->world_scale();
    return {ps.x * local_scale.x, ps.y * local_scale.y, ps.z * local_scale.z};
}

float Object::world_rotation() const {
    return parent_ ? parent_->world_rotation() + rotation : rotation;
}

namespace {
Vec3 drawn_local_scale(const Object& o) {
    return o.drawn == Object::Drawn::AsIs ? o.local_scale : Vec3{1, 1, 1};
}
float drawn_local_rotation(const Object& o) {
    return o.drawn == Object::Drawn::AsIs ? o.rotation : 0.0f;
}
}  // namespace

Vec3 Object::drawn_world_position() const {
    if (!parent_) return local_position;
    const Vec3 ps = parent_->drawn_world_scale();
    const Vec3 scaled{local_position.x * ps.x, local_position.y * ps.y, local_position.z * ps.z};
    return parent_->drawn_world_position() + rotate_z(scaled, parent_->drawn_world_rotation());
}

Vec3 Object::drawn_world_scale() const {
    const Vec3 own = drawn_local_scale(*this);
    if (!parent_) return own;
    const Vec3 ps = parent_->drawn_world_scale();
    return {ps.x * own.x, ps.y * own.y, ps.z * own.z};
}

float Object::drawn_world_rotation() const {
    const float own = drawn_local_rotation(*this);
    return parent_ ? parent_->drawn_world_rotation() + own : own;
}

float Object::drawn_fade() const {
    if (drawn != Drawn::ScaleAsFade) return 1;
    // The larger axis decides, so squashing one axis alone does not fade the object. The sign is
    // dropped, and an overshoot to 1.2 is held at 1.
    const float s = std::max(std::fabs(local_scale.x), std::fabs(local_scale.y));
    return std::clamp(s, 0.0f, 1.0f);
}

bool Object::is_ui() const {
    for (const Object* o = this; o; o = o->parent_)
        if (o->canvas_root) return true;
    return false;
}

Vec2 Object::sprite_world_size() const {
    if (!sprite) return {0, 0};
    const Vec3 s = world_scale();
    // A negative scale mirrors the sprite, but its size stays positive.
    return {std::fabs(sprite->size.x * s.x), std::fabs(sprite->size.y * s.y)};
}

void Object::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // The component is already listed and knows its object, so code the scene runs from here can
    // use both.
    if (scene_) scene_->on_component_added(raw);
}

void Object::bind_scene(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->bind_scene(scene);
}

// Needs a component attached to an object in a scene with an engine, since nothing is checked
// here. remove_self tests this first; start_routine does not, so it cannot be called from a
// component's constructor.
Engine& Component::engine() const {
    return *object_->scene()->engine();
}

void Component::remove_self() {
    if (object_ && object_->scene() && object_->scene()->engine())
        engine().remove_component(*this);
    else
        log().line("cannot remove a component of " +
                   (object_ ? object_->name() : std::string("nothing")) +
                   ": it is in no running scene");
}

RoutineHandle Component::start_routine(Routine routine) {
    return engine().routines().start(std::move(routine), *this);
}

}  // namespace tq
