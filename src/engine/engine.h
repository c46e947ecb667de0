// The engine: owns the scene and the per-frame machinery, and runs frames in
// a fixed order:
//   1. the backend fills the input snapshot (before frame() is called)
//   2. callbacks handed over from other threads run
//   3. start steps of new components, then per-frame components
//   4. routines whose wait is over resume
//   5. tweens advance and their callbacks run; spark bursts age
//   6. a scene load requested during the frame takes effect
// The backend then draws, but only if changed() says something visible moved.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/tween.h"

namespace tq {

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
  public:
    Engine(SettingsStore& store, AudioDevice& audio);
    ~Engine();

    // --- scenes
    void register_scene(const std::string& name, SceneBuilder builder);
    // Outside a frame the load happens now; inside one, at the end of the frame.
    void load_scene(const std::string& name);
    Scene* scene() const { return scene_.get(); }
    const std::string& scene_name() const { return scene_name_; }

    // --- the frame
    void frame(double dt);
    InputSnapshot& input() { return input_; }
    // Something visible may have changed during the last frame.
    bool changed() const { return changed_; }
    void mark_changed() { changed_ = true; }
    // Seconds until the engine next needs a frame: 0 for the next vsync,
    // a positive wait for a timed routine, negative when it is idle until input.
    double next_wake() const;

    // --- services
    TweenEngine& tweens() { return tweens_; }
    Routines& routines() { return routines_; }
    Random& random() { return random_; }
    SettingsStore& store() { return *store_; }
    AudioDevice& audio() { return *audio_; }
    Camera& camera() { return camera_; }
    MainQueue& main_queue() { return queue_; }
    Log& log() { return tq::log(); }

    double time() const { return time_; }
    uint64_t frame_count() const { return frame_; }

    // --- requests from the game to the platform
    void set_target_frame_rate(int fps) { target_fps_ = fps; }
    int target_frame_rate() const { return target_fps_; }
    void quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }
    std::function<void(const std::string&)> open_url;

  private:
    void do_load(const std::string& name);
    int age_bursts(float dt);

    SettingsStore* store_;
    AudioDevice* audio_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string scene_name_, pending_load_;
    bool in_frame_ = false;

    InputSnapshot input_;
    TweenEngine tweens_;
    Routines routines_;
    Random random_;
    Camera camera_;
    MainQueue queue_;

    double time_ = 0;
    uint64_t frame_ = 0;
    bool changed_ = true;
    int live_bursts_ = 0;
    int target_fps_ = 60;
    bool quit_ = false;
};

}  // namespace tq
