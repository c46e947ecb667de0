// SIGTERM, SIGINT and SIGHUP (a session logging out) ask the game to end.
// Once play has begun the handler only notes the signal; the frame loop sees
// it between frames, finishes the move in flight and saves before the process
// ends. Before that (start-up, a report) the signal ends the process at once.
#pragma once

namespace tq::app {

// Installs the handlers; call once, before SDL starts. With `restart` the
// calls a signal interrupts start over (the window's store writes); without
// it a blocking read ends with EINTR, so a headless run waiting for its next
// script line hears the signal at once.
// Until begin_play(), a quit signal ends the process at once with status 128
// plus its number: no move is in flight then, every store write has committed
// by the time it returns, and a start-up waiting in a call that does not give
// way to the signal (an open the C library or SQLite starts again, a display
// that does not answer) must not outlive it.
void install_quit_signals(bool restart = true);
// From here on a quit signal is noted for the loop, which finishes the move
// in flight. Called by the loop itself, the first time it checks for a stop.
void begin_play();
// The signal that asked the game to end, or 0.
int quit_signal();
// Blocks until a quit signal comes or release_quit_wait() is called; true
// for a signal. For a thread that wakes a loop sleeping in a wait a signal
// does not end, so the loop needs no timer to notice it.
bool wait_quit_signal();
void release_quit_wait();

}  // namespace tq::app
