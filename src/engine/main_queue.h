// Hands callbacks from other threads (SDK events) to the frame loop.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace tq {

class MainQueue {
  public:
    // Safe from any thread.
    void post(std::function<void()> fn) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(fn));
            wake = waker_;
        }
        if (wake) wake();
    }

    // Called after every post, on the posting thread: a backend whose loop
    // sleeps until input sets it to wake the loop, so a callback handed over
    // while the game is idle runs at once. Null: nothing to wake.
    void set_waker(std::function<void()> waker) {
        std::lock_guard lock(mutex_);
        waker_ = std::move(waker);
    }

    // Frame loop only: runs everything posted so far, in order. Callbacks
    // posted while draining run in the next frame.
    bool drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& fn : batch) fn();
        return !batch.empty();
    }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return pending_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::function<void()> waker_;
};

}  // namespace tq
