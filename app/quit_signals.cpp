#include "app/quit_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace tq::app {

namespace {

volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_playing = 0;
// Written by the handler, read by wait_quit_signal(): a byte per signal.
int g_pipe[2] = {-1, -1};

extern "C" void note_signal(int sig) {
    // Async-signal-safe: _exit, or a store and a write, errno kept for the code interrupted.
    if (!g_playing) _exit(128 + sig);
    g_signal = sig;
    const int saved = errno;
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

}  // namespace

void install_quit_signals(bool restart) {
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    // Restarted system calls: a signal in the middle of a store write does not
    // fail it. (SQLite retries its reads and writes on EINTR itself.)
    sa.sa_flags = restart ? SA_RESTART : 0;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal ignored by whoever started us (nohup, a background job's
        // SIGINT) stays ignored.
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
}

void begin_play() {
    g_playing = 1;
}

int quit_signal() {
    return int(g_signal);
}

bool wait_quit_signal() {
    if (g_pipe[0] < 0) return false;
    pollfd p{g_pipe[0], POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    return g_signal != 0;
}

void release_quit_wait() {
    if (g_pipe[1] < 0) return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
}

}  // namespace tq::app
