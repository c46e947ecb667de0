#include "app/quit_signals.h"

#include <csignal>
#include <initializer_list>

namespace tq::app {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void note_signal(int sig) {
    // Async-signal-safe: one store, nothing else.
    g_signal = sig;
}

}  // namespace

void install_quit_signals() {
    struct sigaction sa {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    // Restarted system calls: a signal in the middle of a store write does not fail it.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal ignored by whoever started us (nohup, a background job's
        // SIGINT) stays ignored.
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
}

int quit_signal() {
    return int(g_signal);
}

}  // namespace tq::app
