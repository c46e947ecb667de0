/*
 * Runs frames, scene loads and object lifetimes. While a frame or a load is under way, destroyed
 * objects and removed components are only marked and queued, and apply_lifetimes() deletes them
 * once nothing is walking the tree. Scene requests wait in pending_load_ in the same way, and
 * do_load() works through them one after another. changed_ gathers through the frame whether a
 * repaint is due, and next_wake() tells how long the caller may sleep.
 */
#include "engine/engine.h"

#include <unordered_set>

#include "engine/audio_source.h"

namespace tq {

Engine::Engine(SettingsStore& store, AudioDevice& audio) : store_(&store), audio_(&audio) {}

Engine::~Engine() {
    // Set before anything is torn down, so that destructors calling destroy() or
    // remove_component() change nothing.
    closing_ = true;
    routines_.stop_all();
    tweens_.kill_all();
    scene_.reset();
}

void Engine::register_scene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Engine::load_scene(const std::string& name) {
    if (deferring())
        pending_load_ = name;
    else
        do_load(name);
}

void Engine::do_load(const std::string& name) {
    // A load asked for while loading (by a builder or a creation step) follows
    // this one; a scene that keeps asking for loads is cut off.
    constexpr int kMaxChainedLoads = 8;
    std::string next = name;
    for (int i = 0; !next.empty(); ++i) {
        // i counts the loads done, so eight run and a ninth is logged and dropped.
        if (i == kMaxChainedLoads) {
            log().line("scene loads keep asking for more loads; stopped before " + next);
            break;
        }
        pending_load_.clear();
        load_now(next);
        // The swap takes the follow-up request and leaves the old name in pending_load_; it is
        // cleared next, or the same scene would load again.
        next.swap(pending_load_);
        pending_load_.clear();
    }
}

void Engine::load_now(const std::string& name) {
    auto it = builders_.find(name);
    // An unknown name leaves the current scene as it is.
    if (it == builders_.end()) {
        log().line("no scene named " + name);
        return;
    }
    loading_ = true;
    motion_paint_fps_ = 0;

    // The kept roots, and everything of theirs that must outlive the old scene.
    std::vector<std::unique_ptr<Object>> kept;
    // Taken out of the old scene now, so that deleting it below does not delete them.
    if (scene_) kept = scene_->take_kept();
    std::unordered_set<const Object*> kept_objects;
    std::unordered_set<const void*> kept_owners;
    bool kept_voices = false;
    for (auto& root : kept)
        root->visit([&](Object& o) {
            kept_objects.insert(&o);
            kept_owners.insert(static_cast<const void*>(&o));
            for (auto& c : o.components()) {
                kept_owners.insert(
                    static_cast<const void*>(static_cast<const Component*>(c.get())));
                if (dynamic_cast<const AudioSource*>(c.get())) kept_voices = true;
            }
        });

    // Everything else bound to the old scene goes with it.
    routines_.stop_all_except(kept_owners);
    tweens_.kill_all_except(kept_objects);
    if (!kept_voices) {
        // With no kept source holding a voice number, numbering can start afresh.
        audio_->reset();
    } else if (scene_) {
        // Voices are numbered from the first; a kept source holds its number,
        // so the old scene's voices are silenced rather than dropped.
        scene_->visit([this](Object& o) {
            for (AudioSource* a : o.get_all<AudioSource>())
                if (a->voice() >= 0) audio_->stop(a->voice());
        });
    }
    unloading_ = true;
    scene_.reset();
    unloading_ = false;
    // The old count would include bursts that went with the scene; the next frame counts those
    // still there.
    live_bursts_ = 0;

    routines_.set_clock(frame_, time_);
    scene_ = std::make_unique<Scene>(this);
    scene_name_ = name;
    for (auto& root : kept) scene_->add_root(std::move(root));
    it->second(*scene_);
    scene_->move_kept_last();
    scene_->awake_all();
    scene_->start_pending();
    // Runs while loading_ is still set, so what these destructors destroy is queued for another
    // round instead of being deleted in the middle of this one.
    apply_lifetimes();  // second copies that removed themselves while waking up
    loading_ = false;
    changed_ = true;
}

bool Engine::going_anyway(const Object& object) const {
    if (closing_) return true;
    if (!unloading_) return false;
    // Whether an object survives the unload is decided by its root, so a child of a kept root can
    // still be destroyed at this time.
    const Object* root = &object;
    while (root->parent()) root = root->parent();
    return !root->kept_across_loads();
}

void Engine::destroy(Object& object) {
    // The flag makes a second call do nothing, so an object enters doomed_ at most once.
    if (object.destroyed_ || going_anyway(object)) return;
    object.visit([this](Object& o) {
        o.destroyed_ = true;
        tweens_.kill(&o);
        routines_.stop_owned_by(o);
        for (auto& c : o.components()) routines_.stop_owned_by(*c);
    });
    changed_ = true;
    if (deferring())
        doomed_.push_back(&object);
    else
        unhook_and_delete(object);
}

void Engine::remove_component(Component& component) {
    if (component.removed_ || !component.object_ || going_anyway(*component.object_)) return;
    component.removed_ = true;
    routines_.stop_owned_by(component);
    changed_ = true;
    if (deferring()) {
        removed_.push_back(&component);
        return;
    }
    Object& o = component.object();
    // Held until the end of the function, so the component is already out of its object when its
    // destructor runs.
    std::unique_ptr<Component> gone =
        o.scene_ ? o.scene_->take(component) : o.release_component(&component);
}

void Engine::keep_across_loads(Object& root) {
    if (root.parent()) {
        log().line("only a root object can be kept across scene loads: " + root.name());
        return;
    }
    root.kept_ = true;
}

void Engine::unhook_and_delete(Object& object) {
    std::unique_ptr<Object> gone;
    if (object.scene_)
        gone = object.scene_->take(object);
    else if (object.parent_)
        gone = object.parent_->release_child(&object);
    if (!gone) log().line("cannot destroy " + object.name() + ": nothing holds it");
}

bool Engine::apply_lifetimes() {
    bool any = false;
    // Destructors may destroy more; those go in the next round.
    while (!doomed_.empty() || !removed_.empty()) {
        any = true;
        std::vector<Component*> components;
        // The lists are swapped out because destructors may add to them during the loops.
        components.swap(removed_);
        std::vector<Object*> objects;
        objects.swap(doomed_);
        // A component of a destroyed object goes with its object.
        for (Component* c : components) {
            // Components go before objects, so the object read here has not yet been deleted by
            // this round.
            if (c->object().destroyed()) continue;
            Object& o = c->object();
            std::unique_ptr<Component> gone =
                o.scene_ ? o.scene_->take(*c) : o.release_component(c);
        }
        // Only the topmost destroyed object of a subtree is unhooked; the
        // rest go with it. Decide before deleting anything.
        std::vector<Object*> tops;
        for (Object* o : objects) {
            bool covered = false;
            for (const Object* p = o->parent(); p && !covered; p = p->parent())
                covered = p->destroyed();
            // If a child is destroyed and then its parent, both are queued; the child is covered,
            // and unhooking it too would touch freed memory.
            if (!covered) tops.push_back(o);
        }
        for (Object* o : tops) unhook_and_delete(*o);
    }
    return any;
}

void Engine::frame(double dt) {
    in_frame_ = true;
    ++frame_;
    time_ += dt;
    routines_.set_clock(frame_, time_);
    // Starts from the input alone; the later steps can only raise it.
    changed_ = input_.any();
    if (input_.key(Key::F11)) fullscreen_ = !fullscreen_;  // 1
    if (input_overlay && changed_) input_overlay(input_);

    if (queue_.drain()) changed_ = true;  // 2
    if (scene_) {                         // 3
        if (scene_->start_pending()) changed_ = true;
        scene_->update_all();
    }
    if (routines_.tick(frame_, time_) > 0) changed_ = true;  // 4
    // Asked before the update, so the frame in which the last tween finishes still counts as
    // changed.
    if (tweens_.busy()) changed_ = true;                     // 5
    tweens_.update(float(dt));
    // age_bursts() returns the count from before this frame. When the last burst dies, 1 comes
    // back while live_bursts_ is 0, and that frame is still painted without it.
    if (age_bursts(float(dt)) > 0 || live_bursts_ > 0) changed_ = true;
    if (apply_lifetimes()) changed_ = true;  // 6

    in_frame_ = false;
    if (!pending_load_.empty()) {  // 7
        std::string name;
        // Emptied before loading, so a name found there afterwards is a new request.
        name.swap(pending_load_);
        do_load(name);
    }
}

void Engine::application_focus(bool focused) {
    if (!scene_) return;
    // Collected first, because a handler may add or remove components while the tree would be
    // walked. Those removed or destroyed by an earlier handler are skipped below.
    std::vector<Component*> live;
    scene_->visit([&](Object& o) {
        for (auto& c : o.components()) live.push_back(c.get());
    });
    for (Component* c : live)
        if (!c->removed() && !c->object().destroyed()) c->on_application_focus(focused);
}

int Engine::age_bursts(float dt) {
    int alive = 0;
    if (scene_)
        scene_->visit([&](Object& o) {
            if (!o.particles || !o.particles->playing) return;
            // A burst on an inactive object does not age and is not counted, so it carries on
            // where it stopped once active again.
            if (!o.active_in_hierarchy()) return;
            o.particles->time += dt;
            if (o.particles->alive())
                ++alive;
            else
                o.particles->playing = false;
        });
    const int before = live_bursts_;
    live_bursts_ = alive;
    return before;
}

double Engine::next_wake() const {
    // Any of these needs the very next frame; otherwise the routines' own waits decide.
    if (!pending_load_.empty() || tweens_.active_count() > 0 || live_bursts_ > 0 || !queue_.empty())
        return 0;
    return routines_.next_wake(time_);
}

}  // namespace tq
