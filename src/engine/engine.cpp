#include "engine/engine.h"

namespace tq {

Engine::Engine(SettingsStore& store, AudioDevice& audio) : store_(&store), audio_(&audio) {}

Engine::~Engine() {
    routines_.stop_all();
    tweens_.kill_all();
    scene_.reset();
}

void Engine::register_scene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Engine::load_scene(const std::string& name) {
    if (in_frame_)
        pending_load_ = name;
    else
        do_load(name);
}

void Engine::do_load(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        log().line("no scene named " + name);
        return;
    }
    // Everything bound to the old scene goes with it.
    routines_.stop_all();
    tweens_.kill_all();
    scene_.reset();
    audio_->reset();
    live_bursts_ = 0;

    routines_.set_clock(frame_, time_);
    scene_ = std::make_unique<Scene>(this);
    scene_name_ = name;
    it->second(*scene_);
    scene_->awake_all();
    scene_->start_pending();
    changed_ = true;
}

void Engine::frame(double dt) {
    in_frame_ = true;
    ++frame_;
    time_ += dt;
    routines_.set_clock(frame_, time_);
    changed_ = input_.any();

    if (queue_.drain()) changed_ = true;  // 2
    if (scene_) {                         // 3
        if (scene_->start_pending()) changed_ = true;
        scene_->update_all();
    }
    if (routines_.tick(frame_, time_) > 0) changed_ = true;  // 4
    if (tweens_.busy()) changed_ = true;                     // 5
    tweens_.update(float(dt));
    if (age_bursts(float(dt)) > 0 || live_bursts_ > 0) changed_ = true;

    in_frame_ = false;
    if (!pending_load_.empty()) {  // 6
        std::string name;
        name.swap(pending_load_);
        do_load(name);
    }
}

int Engine::age_bursts(float dt) {
    int alive = 0;
    if (scene_)
        scene_->visit([&](Object& o) {
            if (!o.particles || !o.particles->playing) return;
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
    if (!pending_load_.empty() || tweens_.active_count() > 0 || live_bursts_ > 0 || !queue_.empty())
        return 0;
    return routines_.next_wake(time_);
}

}  // namespace tq
