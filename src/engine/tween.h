// Tweens: timed changes of an object's position, scale, rotation, alpha or
// fill, bound to that object. Killing a tween leaves the object where it is
// and fires no callback; a finished tween fires its callback in the frame in
// which it reaches its end. Destroying the object kills its tweens, and a
// tween made for an object already destroyed is born killed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/ease.h"
#include "engine/math.h"

namespace tq {

class Object;

enum class TweenKind { Move, MoveBy, Scale, Rotate, PunchRotation, Alpha, Fill, Timer };

class Tween {
  public:
    Tween& set_delay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    // -1 repeats forever (restarting from the start value each time).
    Tween& set_loops(int loops) {
        loops_ = loops;
        return *this;
    }
    Tween& on_complete(std::function<void()> fn) {
        on_complete_ = std::move(fn);
        return *this;
    }
    Object* target() const { return target_; }
    TweenKind kind() const { return kind_; }
    bool alive() const { return alive_; }

  private:
    friend class TweenEngine;
    void apply(float eased);
    void capture_start();

    Object* target_ = nullptr;
    TweenKind kind_ = TweenKind::Timer;
    Vec3 from_{}, to_{};
    float from_f_ = 0, to_f_ = 0;
    float duration_ = 0, delay_ = 0;
    double elapsed_ = 0;
    int vibrato_ = 10;
    float elasticity_ = 1;
    int loops_ = 1;
    int loops_done_ = 0;
    Ease ease_ = Ease::Default;
    bool started_ = false;
    bool alive_ = true;
    uint64_t serial_ = 0;
    std::function<void()> on_complete_;
};

class TweenEngine {
  public:
    // Moves to a world position.
    Tween& move(Object& target, Vec3 to, float duration);
    // Moves by a world offset from where the object is when the tween starts.
    Tween& move_by(Object& target, Vec3 offset, float duration);
    // Local scale.
    Tween& scale(Object& target, Vec3 to, float duration);
    Tween& scale(Object& target, float uniform, float duration) {
        return scale(target, Vec3{uniform, uniform, uniform}, duration);
    }
    // Local z rotation in degrees.
    Tween& rotate(Object& target, float degrees, float duration);
    // A decaying shake about the current z rotation that ends where it began.
    Tween& punch_rotation(Object& target, float degrees, float duration, int vibrato = 10,
                          float elasticity = 1);
    // Canvas-group alpha if the object has one, else its image, sprite or text alpha.
    Tween& alpha(Object& target, float to, float duration);
    Tween& fill(Object& target, float to, float duration);
    // Changes nothing; for its delay and callback.
    Tween& timer(Object& target, float duration);

    // Stops every tween of the target where it is, without callbacks.
    void kill(Object* target);
    void kill_all();
    // Kills every tween whose target is not in `kept` (a scene load keeps
    // those of the objects that outlive it).
    void kill_all_except(const std::unordered_set<const Object*>& kept);
    // Keeps room for this many tweens so that a busy frame allocates nothing.
    void reserve(int simple, int sequences);

    // Advances every running tween; callbacks run here. Tweens created during
    // this call first advance in the next one.
    void update(float dt);
    int active_count() const;
    bool busy() const { return active_count() > 0; }
    int count_for(const Object* target) const;

  private:
    Tween& make(Object& target, TweenKind kind, float duration);
    void sweep();  // killed and finished tweens back to the free list, keeping order

    std::vector<std::unique_ptr<Tween>> active_;
    std::vector<std::unique_ptr<Tween>> free_;
    uint64_t next_serial_ = 1;
    bool updating_ = false;
};

}  // namespace tq
