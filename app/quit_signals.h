// SIGTERM, SIGINT and SIGHUP (a session logging out) ask the game to end.
// The handler only notes the signal; the frame loop sees it between frames,
// finishes the move in flight and saves before the process ends.
#pragma once

namespace tq::app {

// Installs the handlers; call once, before SDL starts. With `restart` the
// calls a signal interrupts start over (the window's store writes); without
// it a blocking read ends with EINTR, so a headless run waiting for its next
// script line hears the signal at once.
void install_quit_signals(bool restart = true);
// The signal that asked the game to end, or 0.
int quit_signal();
// Blocks until a quit signal comes or release_quit_wait() is called; true
// for a signal. For a thread that wakes a loop sleeping in a wait a signal
// does not end, so the loop needs no timer to notice it.
bool wait_quit_signal();
void release_quit_wait();

}  // namespace tq::app
