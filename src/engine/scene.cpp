/*
 * Owns the trees of root objects and keeps beside them a flat list of raw component pointers,
 * which the lifecycle steps walk by index. Components join that list through on_component_added,
 * are woken by awake_all or at once when they arrive later, then started by start_pending and only
 * then updated. Whatever leaves through take or take_kept is dropped from the list first.
 */
#include "engine/scene.h"

#include <unordered_set>

namespace tq {

Scene::~Scene() {
    // Children go before parents; components with their objects.
    while (!roots_.empty()) roots_.pop_back();
}

Object& Scene::add_root(std::unique_ptr<Object> root) {
    Object& ref = *root;
    roots_.push_back(std::move(root));
    adopt(ref);
    return ref;
}

void Scene::adopt(Object& o) {
    o.visit([this](Object& each) {
        // Bind before registering: on_component_added may run awake() right here, and that code
        // may ask its object for the scene.
        each.bind_scene(this);
        for (auto& c : each.components()) on_component_added(c.get());
    });
}

Object& Scene::instantiate(const Template& tmpl, Object* parent) {
    std::unique_ptr<Object> copy = tmpl();
    if (parent) return parent->add_child(std::move(copy));
    return add_root(std::move(copy));
}

namespace {
bool gone(const Component* c) {
    return c->removed() || c->object().destroyed();
}
}  // namespace

void Scene::on_component_added(Component* c) {
    for (Component* known : components_)
        if (known == c) return;
    components_.push_back(c);
    // During and after the creation phase, new components wake up at once.
    if ((awake_phase_done_ || awaking_) && !c->awoken_ && !gone(c)) {
        // Set before the call, so a nested path back to this component cannot wake it twice.
        c->awoken_ = true;
        c->awake();
    }
}

std::vector<Object*> Scene::find_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    visit([&](Object& o) {
        if (o.has_tag(tag)) out.push_back(&o);
    });
    return out;
}

Object* Scene::find(std::string_view name) const {
    Object* found = nullptr;
    visit([&](Object& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

void Scene::awake_all() {
    awaking_ = true;
    // The index and the re-read size matter: awake() can add components, which may reallocate the
    // list. Those wake inside on_component_added and are skipped when the loop reaches them.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->awoken_ || gone(c)) continue;
        c->awoken_ = true;
        c->awake();
    }
    awaking_ = false;
    awake_phase_done_ = true;
}

bool Scene::start_pending() {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ || !c->awoken_ || gone(c)) continue;
        c->started_ = true;
        c->start();
        any = true;
    }
    return any;
}

void Scene::update_all() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // A component added during this pass is awake but not started, so its first update waits
        // until start_pending has run.
        if (c->wants_update && c->started_ && !gone(c) && c->object().active_in_hierarchy())
            c->update();
    }
}

void Scene::forget_subtree(Object& o) {
    std::unordered_set<const Component*> leaving;
    o.visit([&](Object& each) {
        for (auto& c : each.components()) leaving.insert(c.get());
    });
    std::erase_if(components_, [&](Component* c) { return leaving.count(c) > 0; });
}

std::unique_ptr<Object> Scene::take(Object& o) {
    // The list holds raw pointers, so the subtree must leave it before the caller may delete it.
    forget_subtree(o);
    if (Object* parent = o.parent()) return parent->release_child(&o);
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == &o) {
            std::unique_ptr<Object> out = std::move(*it);
            roots_.erase(it);
            return out;
        }
    return nullptr;
}

std::unique_ptr<Component> Scene::take(Component& c) {
    std::erase(components_, &c);
    return c.object().release_component(&c);
}

std::vector<std::unique_ptr<Object>> Scene::take_kept() {
    std::vector<std::unique_ptr<Object>> kept;
    for (auto& r : roots_)
        if (r->kept_across_loads()) {
            forget_subtree(*r);
            kept.push_back(std::move(r));
        }
    std::erase(roots_, nullptr);
    return kept;
}

// Only the order of the roots changes; components_ is untouched, so the update order stays as it
// was.
void Scene::move_kept_last() {
    std::vector<std::unique_ptr<Object>> kept;
    for (auto& r : roots_)
        if (r->kept_across_loads()) kept.push_back(std::move(r));
    if (kept.empty()) return;
    std::erase(roots_, nullptr);
    for (auto& r : kept) roots_.push_back(std::move(r));
}

}  // namespace tq
