// One background thread that runs tasks in the order they were posted, as an
// SDK's own thread would. What a task has for the game it posts to the
// engine's main queue.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tq::local {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// Where no thread can start (the page in a browser), the tasks run on the
// caller's thread as they are posted, in order: one posted by a task runs
// after it, not inside it. What they hand the game still goes through the
// main queue, so the game sees them a frame later as it would.
class Worker {
  public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void post(std::function<void()> task) {
        tasks_.push_back(std::move(task));
        if (running_) return;
        running_ = true;
        while (!tasks_.empty()) {
            std::function<void()> next = std::move(tasks_.front());
            tasks_.pop_front();
            next();
        }
        running_ = false;
    }
    // Nothing to wait for: a pretended latency is skipped.
    bool pause(std::chrono::milliseconds) { return true; }
    void drain() {}

  private:
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;
};
#else
class Worker {
  public:
    Worker() : thread_([this] { loop(); }) {}
    // Runs every task already posted, then ends the thread. Waits in tasks end at once.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_all();
    }

    // For tasks: waits that long, or less when the worker is stopping. False if stopping.
    bool pause(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        return !wake_.wait_for(lock, wait, [this] { return stopping_; });
    }

    // Blocks until every task posted so far has run (tests, reports).
    void drain() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
    }

  private:
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping, nothing left
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            busy_ = true;
            lock.unlock();
            task();
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    bool busy_ = false;
    std::thread thread_;  // last: starts once everything above exists
};
#endif

}  // namespace tq::local
