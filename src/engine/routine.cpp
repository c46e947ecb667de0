/*
 * Runs coroutines in reusable slots, one step at a time. Starting takes the coroutine out of its
 * Routine, gives it a slot and resumes it at once; each co_await leaves its wait in the promise,
 * which resume copies into the slot. On a later frame tick picks the slots whose wait is over and
 * resumes them. Stopping frees the slot and raises its generation, so old handles no longer match,
 * while a coroutine that is running is destroyed only after it suspends.
 */
#include "engine/routine.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/object.h"

namespace tq {

void NextFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wait = {RoutineWait::Frame, 0};
}

void WaitSeconds::await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wait = {RoutineWait::Seconds, seconds};
}

namespace {
// Absorbs rounding: a wait of 0.2 begun at 0.1 ends at 0.30000000000000004 and would otherwise
// miss a frame at 0.3.
constexpr double kTimeEpsilon = 1e-6;

std::string exception_text(const std::exception_ptr& e) {
    try {
        // An exception_ptr can be read only by throwing it again. A null one falls through to the
        // text below.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
    }
    return "not a standard exception";
}
}  // namespace

Routines::~Routines() {
    stop_all();
}

RoutineHandle Routines::start(Routine routine) {
    return start_owned(std::move(routine), nullptr);
}

RoutineHandle Routines::start(Routine routine, const Object& owner) {
    if (owner.destroyed()) return {};  // `routine` drops the coroutine unrun
    return start_owned(std::move(routine), &owner);
}

RoutineHandle Routines::start(Routine routine, const Component& owner) {
    // A component whose object is going counts as gone too, even if it was not removed itself.
    if (owner.removed() || owner.object().destroyed()) return {};
    return start_owned(std::move(routine), &owner);
}

RoutineHandle Routines::start_owned(Routine routine, const void* owner) {
    auto h = routine.release();
    if (!h) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back({});
    }
    slots_[slot].handle = h;
    slots_[slot].owner = owner;
    slots_[slot].kind = RoutineWait::None;
    // Built before the first step, which may end the routine and raise the generation; the caller
    // then gets a handle that is already out of date.
    RoutineHandle handle{slot, slots_[slot].generation};
    resume(slot);
    return handle;
}

void Routines::resume(uint32_t slot) {
    // A copy, because the step may stop this routine or start others and so change the slot.
    auto h = slots_[slot].handle;
    h.promise().wait = {};
    running_.push_back({h});
    h.resume();
    // Nested resumes have popped their own entries by now, so the last one is ours again.
    const bool stopped = running_.back().stopped;
    running_.pop_back();
    if (stopped) {
        // Stopped while it ran (by itself, or by a routine it started): its slot
        // is already free, and only now that it is suspended may it be destroyed.
        h.destroy();
        return;
    }
    // The routine may have started others (slots_ may have grown).
    Slot& s = slots_[slot];
    if (s.handle != h) return;
    if (h.done()) {
        // The exception ends here with a log line and does not reach the caller. Its text is read
        // before destroy, which frees the promise.
        if (h.promise().failed)
            log().line("routine ended by an exception: " + exception_text(h.promise().error));
        h.destroy();
        s.handle = {};
        s.owner = nullptr;
        ++s.generation;
        free_.push_back(slot);
        return;
    }
    const RoutineWait w = h.promise().wait;
    // A suspension that set no wait counts as waiting for the next frame.
    s.kind = w.kind == RoutineWait::None ? RoutineWait::Frame : w.kind;
    s.wait_frame = frame_;
    // Counts from the frame's clock, not from the moment of the call: 0.5 seconds asked in a frame
    // at 10.0 end at 10.5.
    s.resume_at = now_ + w.seconds;
}

void Routines::stop(RoutineHandle h) {
    if (!h || h.slot >= slots_.size()) return;
    Slot& s = slots_[h.slot];
    if (!s.handle || s.generation != h.generation) return;
    auto co = s.handle;
    s.handle = {};
    s.owner = nullptr;
    ++s.generation;
    free_.push_back(h.slot);
    // Compared by coroutine and not by slot, since the freed slot may be taken again while this
    // one still runs.
    for (Running& r : running_)
        if (r.handle == co) {
            r.stopped = true;  // destroying a running coroutine is undefined
            return;
        }
    co.destroy();
}

void Routines::stop_all() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].handle) stop({i, slots_[i].generation});
}

void Routines::stop_owner(const void* owner) {
    // Null marks a routine without an owner, so letting it through would stop all of those.
    if (!owner) return;
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].handle && slots_[i].owner == owner) stop({i, slots_[i].generation});
}

void Routines::stop_all_except(const std::unordered_set<const void*>& kept) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        // Routines without an owner are stopped whatever the set holds.
        if (s.handle && !(s.owner && kept.count(s.owner))) stop({i, s.generation});
    }
}

const void* Routines::owner(RoutineHandle h) const {
    return running(h) ? slots_[h.slot].owner : nullptr;
}

bool Routines::running(RoutineHandle h) const {
    // A handle {3, 0} fails once slot 3 was freed, since its generation is then 1, even if a new
    // routine lives there.
    return h && h.slot < slots_.size() && slots_[h.slot].handle &&
           slots_[h.slot].generation == h.generation;
}

int Routines::tick(uint64_t frame, double now) {
    // Set first, so that waits begun by the steps below count from this frame.
    set_clock(frame, now);
    // Only routines that were waiting before this tick; those started now wait their turn.
    std::vector<RoutineHandle> due;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        // A wait begun in frame 7 is not looked at before frame 8, even one of zero seconds.
        if (!s.handle || s.wait_frame >= frame) continue;
        if (s.kind == RoutineWait::Seconds && now + kTimeEpsilon < s.resume_at) continue;
        due.push_back({i, s.generation});
    }
    int resumed = 0;
    for (auto h : due)
        if (running(h)) {
            resume(h.slot);
            ++resumed;
        }
    return resumed;
}

int Routines::live_count() const {
    int n = 0;
    for (auto& s : slots_) n += s.handle ? 1 : 0;
    return n;
}

double Routines::next_wake(double now) const {
    double best = -1;
    for (auto& s : slots_) {
        if (!s.handle) continue;
        // Overdue waits count as 0. With waits ending at 12.5 and 11 and now at 10, the result is
        // 1.
        const double d = s.kind == RoutineWait::Seconds ? std::max(0.0, s.resume_at - now) : 0.0;
        if (best < 0 || d < best) best = d;
    }
    return best;
}

}  // namespace tq
