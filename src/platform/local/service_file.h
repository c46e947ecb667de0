// A local service's file, opened and written on the service's own thread so
// that no call of the game waits on it. Writes queue up and go in one
// transaction with everything queued by then; while another program holds
// the file they are kept and tried again, and only those still unwritten
// when the service closes are lost, with one log line.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/text.h"
#include "platform/local/local_db.h"
#include "platform/local/worker.h"

namespace tq::local {

class ServiceFile {
  public:
    // One write: false when it failed (the database has said why).
    using Write = std::function<bool(LocalDb&)>;
    // Told on the service's thread whether the write is in the file (or memory).
    using Written = std::function<void(bool)>;
    static constexpr std::chrono::milliseconds kRetry{1000};

    // An empty file keeps everything in memory.
    ServiceFile(const std::filesystem::path& file, std::string what, const FileLayout& layout)
        : what_(std::move(what)) {
        worker_.post([this, file, layout] { db_ = LocalDb::open(file, what_, layout); });
    }
    ~ServiceFile() {
        // A last try for what is still queued, before the worker stops.
        worker_.post([this] { flush(); });
    }
    ServiceFile(const ServiceFile&) = delete;
    ServiceFile& operator=(const ServiceFile&) = delete;

    void write(Write w, Written done = {}) {
        std::lock_guard lock(mutex_);
        queued_.push_back({std::move(w), std::move(done)});
        if (flush_posted_) return;
        flush_posted_ = true;
        worker_.post([this] { flush(); });
    }

    // Runs f(db) on the service's thread after every write queued before it;
    // db is null when not even memory could be had.
    void read(std::function<void(LocalDb*)> f) {
        worker_.post([this, f = std::move(f)] {
            flush();
            f(db_.get());
        });
    }

    // Waits for f's result (tests, and callers off the main thread).
    template <class F>
    auto read_now(F f) -> decltype(f(nullptr)) {
        using R = decltype(f(nullptr));
        std::promise<R> result;
        read([&](LocalDb* db) { result.set_value(f(db)); });
        return result.get_future().get();
    }

    Worker& worker() { return worker_; }
    void drain() { worker_.drain(); }

  private:
    struct Pending {
        Write write;
        Written done;
    };

    // Moves what was queued to the writes not yet made.
    void take() {
        std::lock_guard lock(mutex_);
        for (Pending& p : queued_) kept_.push_back(std::move(p));
        queued_.clear();
        flush_posted_ = false;
    }

    LocalDb::Outcome attempt() {
        return db_->transaction([this] {
            for (Pending& p : kept_)
                if (!p.write(*db_)) return false;
            return true;
        });
    }

    void finish(bool ok) {
        for (Pending& p : kept_)
            if (p.done) p.done(ok);
        kept_.clear();
    }

    void flush() {
        take();
        if (kept_.empty()) return;
        if (!db_) return finish(false);
        for (;;) {
            const LocalDb::Outcome outcome = attempt();
            if (outcome != LocalDb::Outcome::busy)
                return finish(outcome == LocalDb::Outcome::written);
            if (!worker_.pause(kRetry)) {
                // Closing, and the try just made (a busy timeout's wait) was the last.
                log().line(escape_controls(what_ + ": " + std::to_string(kept_.size()) +
                                           (kept_.size() == 1 ? " change" : " changes") +
                                           " not kept: " + db_->path() +
                                           " was still held by another program"));
                return finish(false);
            }
            take();  // what came meanwhile goes with the next try
        }
    }

    std::string what_;
    std::mutex mutex_;  // guards queued_ and flush_posted_
    std::vector<Pending> queued_;
    bool flush_posted_ = false;
    std::unique_ptr<LocalDb> db_;  // the worker's, as is kept_
    std::vector<Pending> kept_;
    Worker worker_;  // last: its thread stops before the rest goes
};

}  // namespace tq::local
