// A loaded scene: its root objects and every component, in creation order.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace tq {

class Engine;

// A template builds a fresh copy of an object tree, components wired up.
using Template = std::function<std::unique_ptr<Object>()>;

class Scene {
  public:
    explicit Scene(Engine* engine) : engine_(engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine* engine() const { return engine_; }

    Object& add_root(std::unique_ptr<Object> root);
    // A copy of the template under parent (a root when parent is null). Its
    // components get their creation step at once if the scene is running.
    Object& instantiate(const Template& tmpl, Object* parent);

    std::vector<Object*> find_with_tag(std::string_view tag) const;
    Object* find(std::string_view name) const;
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

    // The icons this scene's images and backgrounds name, given by the game.
    IconSet icons;

    template <class F>
    void visit(F&& f) const {
        for (auto& r : roots_) r->visit(f);
    }

    // Engine side of the lifecycle.
    void awake_all();
    bool start_pending();  // true if any start step ran
    void update_all();
    void on_component_added(Component* c);
    void adopt(Object& o);

    // Engine side of lifetimes. take() unhooks an object (a root or a child)
    // with its subtree and hands it over; the caller deletes it.
    std::unique_ptr<Object> take(Object& o);
    std::unique_ptr<Component> take(Component& c);
    // The roots kept across loads, unhooked, in their order.
    std::vector<std::unique_ptr<Object>> take_kept();
    // Moves the kept roots behind the others, so they draw over the scene.
    void move_kept_last();

  private:
    void forget_subtree(Object& o);

    Engine* engine_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Component*> components_;
    bool awake_phase_done_ = false;
    bool awaking_ = false;
};

}  // namespace tq
