// The script driver: runs the real game scene headless from a line script.
// It is how tests, bots, benchmarks and bug reports drive the game; the
// commands are listed in the README.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "driver/scripted_services.h"
#include "engine/engine.h"
#include "platform/headless/fixed_step.h"

namespace tq {

class RecordedAudio;

class ScriptDriver {
  public:
    // Writes a PNG of the current frame; returns false on failure, with the
    // reason in `why` (the driver's error line says it).
    using Screenshot = std::function<bool(Engine&, const std::string& path, std::string& why)>;

    ScriptDriver(Engine& engine, RecordedAudio* audio, std::ostream& out, std::ostream& err);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;
    void set_screenshot(Screenshot s) { screenshot_ = std::move(s); }
    // Checked between frames: once it says stop, run() ends after the frame
    // in hand and leaves the move in flight to the caller.
    void set_stop(std::function<bool()> stop) { clock_.set_stop(std::move(stop)); }

    // Runs every line; returns the process exit status: 0, or 2 for a bad line or a
    // script that cannot be read (an error, a line longer than driver::kMaxLineBytes).
    // A quit asked for by the game ends the run after its frame, with 0.
    int run(std::istream& script);
    // Runs one line; false and a message on err for a bad one.
    bool run_line(const std::string& line, int64_t line_number);
    // The first word of every command run_line knows, as the driver's table lists them.
    static std::vector<std::string> command_names();

    // Building blocks, also used by tests and benchmarks.
    void start();
    void tap_cell(int column, int row);
    void tap_screen(float x, float y);
    // Releases a touch at the centre of the shown control name and runs that
    // frame; false when no control of that name is shown.
    bool press(const std::string& name);
    // Leaves the menu for play as a player would: Continue when the menu
    // offers it, Play otherwise, then the frames until play has begun.
    // Empty when play began; otherwise why it did not.
    std::string begin_play();
    // Presses and releases a key in one frame; false for a key it does not know.
    bool key(const std::string& name);
    bool settle(double max_seconds = 30);
    bool settled() const;
    std::string dump_json();
    FixedStep& clock() { return clock_; }
    // The most frames one `frames` or `wait` may run; more is an error. FixedStep's
    // limit unless a caller (the fuzzer) wants each line to stay short.
    void set_max_frames(int64_t n) { max_frames_ = n; }
    // The services the scene is to be given: register the scenes with services().set().
    ScriptedServices& services() { return services_; }

  private:
    friend struct DriverCommands;  // the command handlers (commands.cpp)

    bool fail(int64_t line_number, const std::string& message);
    bool ensure_started();

    Engine& engine_;
    RecordedAudio* audio_;
    std::ostream& out_;
    std::ostream& err_;
    FixedStep clock_;
    ScriptedServices services_;
    Screenshot screenshot_;
    bool started_ = false;
    int64_t max_frames_ = FixedStep::kMaxFrames;
    size_t log_seen_ = 0;            // log lines already given by a dump
    std::vector<std::string> urls_;  // addresses the game opened since the last dump
};

}  // namespace tq
