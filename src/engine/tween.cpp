/*
 * Runs timed changes on objects. A factory method takes a Tween from make, fills in its end value
 * and returns it, so the caller can chain delay, ease, loops or a callback. Each update adds dt,
 * captures the start value once the delay is over, and applies progress until the end. Killing
 * only clears alive_; sweep later moves dead tweens to free_, where make picks them up again, so a
 * Tween reference must not be used beyond the tween's life.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace tq {

namespace {
// A fixed 1/60 s step summed in floats lands a hair short of the end.
constexpr double kTimeEpsilon = 1e-5;

float get_alpha(const Object& o) {
    if (o.group_alpha) return *o.group_alpha;
    if (o.image) return o.image->color.a;
    if (o.sprite) return o.sprite->color.a;
    if (o.text) return o.text->color.a;
    return 1;
}

void set_alpha(Object& o, float a) {
    if (o.group_alpha)
        *o.group_alpha = a;
    else if (o.image)
        o.image->color.a = a;
    else if (o.sprite)
        o.sprite->color.a = a;
    else if (o.text)
        o.text->color.a = a;
}
}  // namespace

// Runs once per tween, after the delay, so changes made to the object while it waited are part of
// the start value. Later loops reuse that value, which keeps MoveBy from adding its offset twice.
void Tween::capture_start() {
    Object& o = *target_;
    switch (kind_) {
        case TweenKind::Move:
            from_ = o.world_position();
            break;
        case TweenKind::MoveBy:
            from_ = o.world_position();
            to_ = from_ + to_;  // to_ held the offset until now
            break;
        case TweenKind::Scale:
            from_ = o.local_scale;
            break;
        case TweenKind::Rotate:
        case TweenKind::PunchRotation:
            from_f_ = o.rotation;
            break;
        case TweenKind::Alpha:
            from_f_ = get_alpha(o);
            break;
        case TweenKind::Fill:
            from_f_ = o.image ? o.image->fill_amount : 0;
            break;
        case TweenKind::Timer:
            break;
    }
}

// Here t is plain progress from 0 to 1; easing is applied inside, for every kind but the punch and
// the timer.
void Tween::apply(float t) {
    Object& o = *target_;
    switch (kind_) {
        case TweenKind::Move:
        case TweenKind::MoveBy:
            o.set_world_position(lerp(from_, to_, ease(ease_, t)));
            break;
        case TweenKind::Scale:
            o.local_scale = lerp(from_, to_, ease(ease_, t));
            break;
        case TweenKind::Rotate:
            o.rotation = lerp(from_f_, to_f_, ease(ease_, t));
            break;
        case TweenKind::PunchRotation: {
            // A sine that shrinks to nothing: vibrato is shakes per second.
            const float cycles = std::max(1.0f, float(vibrato_) * duration_);
            // Elasticity 1 gives exponent 1, a linear fade; 0 gives exponent 2. At t = 0.5 the
            // swing is down to 0.5 or 0.25 of to_f_.
            const float decay =
                std::pow(1 - t, 1.0f + (1.0f - std::clamp(elasticity_, 0.0f, 1.0f)));
            o.rotation = from_f_ + to_f_ * decay * std::sin(t * cycles * 6.2831853f);
            if (t >= 1) o.rotation = from_f_;
            break;
        }
        case TweenKind::Alpha:
            set_alpha(o, lerp(from_f_, to_f_, ease(ease_, t)));
            break;
        case TweenKind::Fill:
            if (o.image) o.image->fill_amount = lerp(from_f_, to_f_, ease(ease_, t));
            break;
        case TweenKind::Timer:
            break;
    }
}

Tween& TweenEngine::make(Object& target, TweenKind kind, float duration) {
    std::unique_ptr<Tween> t;
    if (!free_.empty()) {
        t = std::move(free_.back());
        free_.pop_back();
        *t = Tween{};
    } else {
        t = std::make_unique<Tween>();
    }
    t->target_ = &target;
    t->kind_ = kind;
    t->duration_ = duration;
    t->serial_ = next_serial_++;
    // A tween for a destroyed target is still returned for chaining, but update skips it and the
    // next sweep recycles it.
    t->alive_ = !target.destroyed();
    active_.push_back(std::move(t));
    return *active_.back();
}

Tween& TweenEngine::move(Object& target, Vec3 to, float duration) {
    Tween& t = make(target, TweenKind::Move, duration);
    t.to_ = to;
    return t;
}

Tween& TweenEngine::move_by(Object& target, Vec3 offset, float duration) {
    Tween& t = make(target, TweenKind::MoveBy, duration);
    t.to_ = offset;
    return t;
}

Tween& TweenEngine::scale(Object& target, Vec3 to, float duration) {
    Tween& t = make(target, TweenKind::Scale, duration);
    t.to_ = to;
    return t;
}

Tween& TweenEngine::rotate(Object& target, float degrees, float duration) {
    Tween& t = make(target, TweenKind::Rotate, duration);
    t.to_f_ = degrees;
    return t;
}

Tween& TweenEngine::punch_rotation(Object& target, float degrees, float duration, int vibrato,
                                   float elasticity) {
    Tween& t = make(target, TweenKind::PunchRotation, duration);
    t.to_f_ = degrees;
    t.vibrato_ = vibrato;
    t.elasticity_ = elasticity;
    t.ease_ = Ease::Linear;
    return t;
}

Tween& TweenEngine::alpha(Object& target, float to, float duration) {
    Tween& t = make(target, TweenKind::Alpha, duration);
    t.to_f_ = to;
    return t;
}

Tween& TweenEngine::fill(Object& target, float to, float duration) {
    Tween& t = make(target, TweenKind::Fill, duration);
    t.to_f_ = to;
    return t;
}

Tween& TweenEngine::timer(Object& target, float duration) {
    return make(target, TweenKind::Timer, duration);
}

// Only marks, so a callback may call it during update; the entries stay in active_ until the next
// sweep.
void TweenEngine::kill(Object* target) {
    for (auto& t : active_)
        if (t->target_ == target) t->alive_ = false;
}

void TweenEngine::kill_all() {
    for (auto& t : active_) t->alive_ = false;
    // During update the sweep must wait: it would shift the entries the loop is indexing and
    // recycle the tween whose callback is running.
    if (!updating_) sweep();
}

void TweenEngine::kill_all_except(const std::unordered_set<const Object*>& kept) {
    for (auto& t : active_)
        if (!kept.count(t->target_)) t->alive_ = false;
    if (!updating_) sweep();
}

void TweenEngine::reserve(int simple, int sequences) {
    const size_t want = size_t(std::max(0, simple) + std::max(0, sequences));
    active_.reserve(want);
    free_.reserve(want);
    while (free_.size() + active_.size() < want) free_.push_back(std::make_unique<Tween>());
}

void TweenEngine::update(float dt) {
    updating_ = true;
    const size_t n = active_.size();  // tweens made by callbacks wait for the next update
    for (size_t i = 0; i < n; ++i) {
        Tween* t = active_[i].get();
        if (!t->alive_) continue;
        t->elapsed_ += dt;
        if (t->elapsed_ + kTimeEpsilon < t->delay_) continue;
        if (!t->started_) {
            t->started_ = true;
            t->capture_start();
        }
        const double run = t->elapsed_ - t->delay_;
        // A zero or negative duration finishes in the first update past the delay, which also
        // keeps it out of the division below.
        if (t->duration_ <= 0 || run + kTimeEpsilon >= t->duration_) {
            t->apply(1);
            ++t->loops_done_;
            if (t->loops_ < 0 || t->loops_done_ < t->loops_) {
                // The overshoot carries into the next round: with duration 1 and run 1.25,
                // elapsed_ restarts 0.25 past the delay. The object shows its start value until
                // the next update.
                t->elapsed_ = t->delay_ + std::max(0.0, run - t->duration_);
                t->apply(0);
                continue;
            }
            // Cleared before the callback runs, so active_count and busy no longer include this
            // tween when the callback asks.
            t->alive_ = false;
            if (t->on_complete_) {
                auto fn = std::move(t->on_complete_);
                fn();  // may create or kill tweens; `t` stays valid until the sweep
            }
        } else {
            t->apply(float(run / t->duration_));
        }
    }
    updating_ = false;
    sweep();
}

void TweenEngine::sweep() {
    size_t w = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        // Live entries close up towards the front in order: with the middle of three dead, the
        // third lands in slot 1 and w ends at 2. The resize then drops only emptied slots.
        if (active_[i]->alive_)
            active_[w++] = std::move(active_[i]);
        else
            free_.push_back(std::move(active_[i]));
    }
    active_.resize(w);
}

int TweenEngine::active_count() const {
    int n = 0;
    for (auto& t : active_) n += t->alive_ ? 1 : 0;
    return n;
}

int TweenEngine::count_for(const Object* target) const {
    int n = 0;
    for (auto& t : active_) n += (t->alive_ && t->target_ == target) ? 1 : 0;
    return n;
}

}  // namespace tq
