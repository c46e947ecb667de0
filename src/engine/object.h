// Scene objects: a tree of named objects with a transform, tags, optional
// drawables and components.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/look.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui_canvas.h"

namespace tq {

class Component;
class Scene;
class Engine;

// World drawables are sorted by layer, then by order inside the layer. The
// tutorial backdrop sits between tile backgrounds and tile labels.
enum class SortLayer {
    Background = 0,
    Default = 1,
    TileBg = 2,
    Backdrop = 3,
    TileLabel = 4,
    Effects = 5
};

enum class Shape { RoundedRect, Circle };

// A coloured sprite. World objects size it in world units, UI objects in canvas units.
struct Sprite {
    Color color;
    Vec2 size{1, 1};
    float corner = 0.18f;  // corner radius as a fraction of the shorter side
    Shape shape = Shape::RoundedRect;
    SortLayer layer = SortLayer::Default;
    int order = 0;
    bool shadow = false;  // a soft drop shadow under the shape
    // With a shadow the shape also stands on a darker base, so it reads as a
    // raised key; the base is the shape's colour times base_shade.
    Color shadow_color{0, 0, 0, 0.4f};
    float base_shade = 0.72f;
};

// An optional part most objects lack, kept beside the object rather than
// in it, so that the many objects without one stay small. Used as a
// std::optional is.
template <class T>
class Boxed {
  public:
    Boxed() = default;
    Boxed(std::nullopt_t) {}
    Boxed(const Boxed& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& o) {
        if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(std::nullopt_t) {
        p_.reset();
        return *this;
    }
    Boxed& operator=(T v) {
        if (p_)
            *p_ = std::move(v);
        else
            p_ = std::make_unique<T>(std::move(v));
        return *this;
    }
    template <class... Args>
    T& emplace(Args&&... args) {
        p_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *p_;
    }
    void reset() { p_.reset(); }
    bool has_value() const { return p_ != nullptr; }
    explicit operator bool() const { return p_ != nullptr; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }

  private:
    std::unique_ptr<T> p_;
};

enum class TextAlign { Center, Left, Right };

struct Text {
    std::string value;
    Color color;
    float size = 0.4f;  // cap height: world units, or canvas units on UI objects
    TextAlign align = TextAlign::Center;
    float max_width = 0;  // shrink to fit this width (same units as size); 0: no limit
    bool bold = true;
    SortLayer layer = SortLayer::TileLabel;
    int order = 0;
    bool ellipsis = false;  // past max_width: cut short with "…" at the same size instead
    // The value is one of the game's own texts (its English is the message id):
    // it is shown in the player's language. Numbers, names and other data are not.
    bool translate = false;
    // A value composed at run time is a format string ("%s", "%1$s") and these
    // are what goes in it, put in after the format string is translated.
    Boxed<std::vector<std::string>> args = {};

    // The text as the player reads it.
    std::string shown() const;
};

// A UI image: a rounded panel or an icon, with a horizontal fill amount.
struct Image {
    Color color;
    Vec2 size{100, 100};  // canvas units
    float corner = 0.2f;
    float fill_amount = 1;
    std::string icon;  // empty: a plain rounded panel; otherwise one of the scene's icons
    Color icon_color{1, 1, 1, 1};
    float icon_size = 0.56f;  // the icon's side, as a share of the panel's shorter side
    // More than 0: only the edge is drawn, a band this many canvas units wide
    // inside the rounded outline (a ring); no fill, no icon.
    float outline = 0;
};

// A burst of sparks flying out from the object's position, shrinking and
// fading over their life. Restarted whenever its object becomes active again.
// Distances are world units, or canvas units on UI objects.
struct ParticleBurst {
    Color start_color;
    int count = 14;
    float lifetime = 0.55f;  // seconds
    float speed = 2.6f;      // world units per second at the start
    float size = 0.16f;      // world units at the start
    float time = 0;          // seconds since the burst started
    bool playing = false;
    unsigned seed = 1;
    // How the sparks move: drag 1 slows them to a stop at the end of their
    // life, 0 keeps their speed; fall pulls them down, in start speeds per second.
    float drag = 0;
    float fall = 0;
    // How much sparks differ: speeds and sizes down to (1 - spread) of the
    // burst's, angles off their even spacing by up to half this share of it.
    float speed_spread = 0;
    float size_spread = 0;
    float angle_jitter = 0;
    // A spark is a core this much lighter than its colour, over a soft halo
    // of its colour at this share of its alpha (0: no halo).
    float core_light = 0;
    float halo_alpha = 0;
    bool alive() const { return playing && time < lifetime; }
};

class Object {
  public:
    explicit Object(std::string name = {});
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }

    // --- hierarchy
    Object* parent() const { return parent_; }
    // Appends child; keeps its local transform.
    Object& add_child(std::unique_ptr<Object> child);
    // Moves this object under new_parent, keeping its world position.
    void set_parent_keep_world(Object* new_parent);
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    // Moves this object behind its siblings, so it draws over them and is hit first.
    void bring_to_front();
    Object* find_child(std::string_view name) const;  // direct or deeper, first match

    // --- activity
    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    // --- tags
    void add_tag(std::string tag) { tags_.push_back(std::move(tag)); }
    bool has_tag(std::string_view tag) const;

    // --- transform (z rotation in degrees)
    Vec3 local_position;
    Vec3 local_scale{1, 1, 1};
    float rotation = 0;
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    Vec3 world_scale() const;
    float world_rotation() const;

    // How the painter shows this object's own scale and rotation, which
    // reduced motion sets. Tweens, hit tests and dumps go on with the real
    // values, so it changes what is drawn, never when anything happens.
    enum class Drawn : uint8_t {
        AsIs,
        AtRest,       // unscaled and unturned: a shake or a pulse is not drawn
        ScaleAsFade,  // at full size, faded by its scale: growing open is a fade
    };
    Drawn drawn = Drawn::AsIs;
    // The transform the painter draws with: the world one, with each object
    // along the way that is not drawn as is put at rest.
    Vec3 drawn_world_position() const;
    Vec3 drawn_world_scale() const;
    float drawn_world_rotation() const;
    // What a ScaleAsFade object fades its subtree by: its scale, in [0, 1].
    float drawn_fade() const;
    // UI objects live in canvas units under a canvas root.
    bool is_ui() const;
    bool canvas_root = false;
    // Pins this UI subtree to a window edge; unset: the parent's anchor.
    std::optional<Anchor> anchor;

    // --- drawables
    std::optional<Sprite> sprite;
    std::optional<Text> text;
    Boxed<Image> image;
    Boxed<ParticleBurst> particles;
    // Fills the screen behind the world; the last active one in the tree shows.
    Boxed<Background> background;
    std::optional<float> group_alpha;  // canvas-group alpha over the subtree
    // World drawables of the subtree are cut to this area (local units, about
    // the object's position): tiles entering from above appear at the board's edge.
    struct ClipArea {
        Vec2 center;
        Vec2 size;
    };
    std::optional<ClipArea> clip;
    // World bounds of the sprite (centre and size), as the tile pitch needs.
    Vec2 sprite_world_size() const;

    // --- components
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Walks this object and its subtree, parents first.
    template <class F>
    void visit(F&& f) {
        f(*this);
        for (auto& c : children_) c->visit(f);
    }

    Scene* scene() const { return scene_; }
    void bind_scene(Scene* scene);  // sets the scene on the whole subtree

    // --- lifetime
    // Destroys this object with its subtree and components (Engine::destroy):
    // at the end of the frame when asked during one, at once otherwise.
    void destroy();
    // Asked to go, itself or through an ancestor. Until the end of the frame
    // it stays in the tree and pointers to it stay valid.
    bool destroyed() const { return destroyed_; }
    // A root kept across scene loads (Engine::keep_across_loads).
    bool kept_across_loads() const { return kept_; }

  private:
    friend class Engine;
    friend class Scene;
    void attach(std::unique_ptr<Component> c);
    void restart_bursts();
    std::unique_ptr<Object> release_child(const Object* child);
    std::unique_ptr<Component> release_component(const Component* component);

    std::string name_;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::string> tags_;
    bool active_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    Scene* scene_ = nullptr;
};

// A component: game behaviour on an object. The engine calls awake() when the
// component's object joins a scene, start() before its first frame, and
// update() every frame for components that set wants_update. A component that
// is removed, or whose object is destroyed, gets none of these calls again.
class Component {
  public:
    virtual ~Component() = default;
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    // The window gained (true) or lost (false) the input focus.
    virtual void on_application_focus(bool /*focused*/) {}

    Object& object() const { return *object_; }
    Engine& engine() const;
    bool wants_update = false;

    // Removes this component from its object (Engine::remove_component): at
    // the end of the frame when asked during one, at once otherwise.
    void remove_self();
    bool removed() const { return removed_; }
    // Starts a routine owned by this component: it stops when the component
    // is removed or its object destroyed.
    RoutineHandle start_routine(Routine routine);

  private:
    friend class Object;
    friend class Scene;
    friend class Engine;
    Object* object_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool removed_ = false;
};

}  // namespace tq
