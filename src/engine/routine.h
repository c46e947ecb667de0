// Routines: C++20 coroutines that wait a frame or some seconds between steps.
//
//   Routine scan() { for (;;) { step(); co_await next_frame(); } }
//   RoutineHandle h = engine.routines().start(scan());
//
// Starting a routine runs its first step inside the call. Stopping it destroys
// the coroutine, so its remaining steps never run. Handles pair a slot with a
// generation: stopping one twice, or after the routine ended, does nothing.
//
// A routine may have an owner, an object or a component: it is stopped when
// its owner goes (the object destroyed, the component removed, the scene
// unloaded), and it survives a scene load when its owner is kept across
// loads. A routine without an owner belongs to the scene and stops at every
// load.
//
//   RoutineHandle h = engine.routines().start(scan(), *this);  // owned by a component
#pragma once

#include <cstdint>
#include <exception>
#include <unordered_set>
#include <vector>

#include "engine/coroutine.h"

namespace tq {

class Routines;
class Object;
class Component;

struct RoutineWait {
    enum Kind { None, Frame, Seconds } kind = None;
    double seconds = 0;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            failed = true;
            error = std::current_exception();
        }
        bool failed = false;
        std::exception_ptr error;
    };

    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    coro::coroutine_handle<promise_type> release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

  private:
    coro::coroutine_handle<promise_type> handle_;
};

// The awaiters set what the routine waits for out of line, in routine.cpp:
// clang 14 at -O2 crashes splitting a routine whose loop of one wait ends
// straight in another wait when it can see both stores into the promise.

// co_await next_frame(): resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() {
    return {};
}

// co_await wait_seconds(s): resume in the first frame at least s seconds later.
struct WaitSeconds {
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
    double seconds;
};
inline WaitSeconds wait_seconds(double s) {
    return WaitSeconds(s);
}

struct RoutineHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != UINT32_MAX; }
};

class Routines {
  public:
    ~Routines();
    // Runs the first step now; returns a handle (also for a routine that
    // already ended in its first step).
    RoutineHandle start(Routine routine);
    // Started for an owner. An owner that is already destroyed or removed gets
    // no routine: none of its steps runs and the handle is empty.
    RoutineHandle start(Routine routine, const Object& owner);
    RoutineHandle start(Routine routine, const Component& owner);
    void stop(RoutineHandle h);
    void stop_all();
    // Stops every routine started for this owner.
    void stop_owned_by(const Object& owner) { stop_owner(&owner); }
    void stop_owned_by(const Component& owner) { stop_owner(&owner); }
    // Stops every routine except those whose owner is in `kept` (each entry
    // a `const Object*` or a `const Component*`).
    void stop_all_except(const std::unordered_set<const void*>& kept);
    bool running(RoutineHandle h) const;
    // The owner a running routine was started for; null for none or when it ended.
    const void* owner(RoutineHandle h) const;

    // Resumes routines whose wait is over. `now` is the frame's time.
    // Returns how many resumed.
    int tick(uint64_t frame, double now);
    // Frame number and time that waits started in this frame count from.
    void set_clock(uint64_t frame, double now) {
        frame_ = frame;
        now_ = now;
    }

    int live_count() const;
    // Seconds from now until the earliest timed wait ends; 0 when a routine
    // waits for the next frame; a negative value when none waits.
    double next_wake(double now) const;

  private:
    struct Slot {
        coro::coroutine_handle<Routine::promise_type> handle;
        const void* owner = nullptr;
        uint32_t generation = 0;
        uint64_t wait_frame = 0;  // frame in which the wait began
        double resume_at = 0;
        RoutineWait::Kind kind = RoutineWait::None;
    };
    RoutineHandle start_owned(Routine routine, const void* owner);
    void stop_owner(const void* owner);
    void resume(uint32_t slot);

    // Coroutines being resumed right now, innermost last. One stopped while it
    // runs (a routine stopping itself) is destroyed when it next suspends.
    struct Running {
        coro::coroutine_handle<Routine::promise_type> handle;
        bool stopped = false;
    };

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Running> running_;
    uint64_t frame_ = 0;
    double now_ = 0;
};

}  // namespace tq
