// The engine: owns the scene and the per-frame machinery, and runs frames in
// a fixed order:
//   1. the backend fills the input snapshot (before frame() is called); an
//      input overlay, when set, takes it first; F11 in it flips the
//      full-screen request
//   2. callbacks handed over from other threads run
//   3. start steps of new components, then per-frame components
//   4. routines whose wait is over resume
//   5. tweens advance and their callbacks run; spark bursts age
//   6. objects destroyed and components removed during the frame go
//   7. a scene load requested during the frame takes effect
// The backend then draws, but only if changed() says something visible moved.
//
// Lifetimes. Destroying an object (or removing a component) inside a frame
// kills its tweens and stops the routines it owns at once, and it gets no
// further start or update; the object itself stays in the tree, and pointers
// to it stay valid, until step 6. Outside a frame it goes at once. A scene
// load is treated like a frame: what its builder or creation steps destroy
// goes when the load is done, before any frame runs.
//
// A scene load replaces every object except the roots kept across loads;
// those keep their components, their tweens and the routines they own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

    // --- lifetimes
    // Destroys the object with its subtree and components.
    void destroy(Object& object);
    // Removes one component from its object.
    void remove_component(Component& component);
    // Keeps a root object, its subtree, components, tweens and owned routines
    // across scene loads. Only roots can be kept; asking for a child logs it.
    void keep_across_loads(Object& root);

    // --- the frame
    void frame(double dt);
    InputSnapshot& input() { return input_; }
    // Something visible may have changed during the last frame.
    bool changed() const { return changed_; }
    void mark_changed() { changed_ = true; }
    // Seconds until the engine next needs a frame: 0 for the next vsync,
    // a positive wait for a timed routine, negative when it is idle until input.
    double next_wake() const;
    // The window gained or lost the focus: every live component hears of it at
    // once, in creation order. Called by the backend between frames.
    void application_focus(bool focused);
    // A platform overlay that covers the game (an SDK's full-screen advert) may
    // take the frame's input before anything else sees it: when set, it runs
    // first in every frame and may handle and clear the snapshot.
    std::function<void(InputSnapshot&)> input_overlay;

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
    // A frame is running (input taken, components updating).
    bool in_frame() const { return in_frame_; }

    // --- requests from the game to the platform
    void set_target_frame_rate(int fps) { target_fps_ = fps; }
    int target_frame_rate() const { return target_fps_; }
    // While set (frames a second), what moves on its own (the armed
    // hammer's wobbling tiles) may be painted at that rate rather than every
    // frame; a frame with input is still painted at once, and the frames
    // themselves, with all they do, stay as they are. 0, as every scene
    // starts: every frame that changed something is painted.
    void set_motion_paint_rate(int fps) { motion_paint_fps_ = fps; }
    int motion_paint_rate() const { return motion_paint_fps_; }
    void quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }
    // Full screen as the player last asked for it (F11 flips it); the window
    // follows it, and tells it when the desktop changed it.
    bool fullscreen() const { return fullscreen_; }
    void set_fullscreen(bool on) { fullscreen_ = on; }
    std::function<void(const std::string&)> open_url;

  private:
    void do_load(const std::string& name);
    void load_now(const std::string& name);
    int age_bursts(float dt);
    // Deletes what was destroyed or removed since the last call; true if any.
    bool apply_lifetimes();
    void unhook_and_delete(Object& object);
    bool deferring() const { return in_frame_ || loading_; }
    // While a scene is torn down, its objects are going anyway: what their
    // destructors destroy or remove is left alone, unless it is kept.
    bool going_anyway(const Object& object) const;

    SettingsStore* store_;
    AudioDevice* audio_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string scene_name_, pending_load_;
    bool in_frame_ = false;
    bool loading_ = false;
    bool unloading_ = false;  // the old scene is being deleted
    bool closing_ = false;    // the engine itself is going
    std::vector<Object*> doomed_;
    std::vector<Component*> removed_;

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
    int motion_paint_fps_ = 0;
    bool quit_ = false;
    bool fullscreen_ = false;
};

}  // namespace tq
