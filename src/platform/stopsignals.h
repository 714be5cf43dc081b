#pragma once

#include <functional>

class QObject;

namespace platform {

// From now on SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed, a
// dropped connection) no longer end the process at once; they are recorded,
// so that the program can end what it started and remove its unfinished
// files before it ends. SIGPIPE is ignored: a write to a closed pipe fails
// with EPIPE instead, which the writer handles.
void CatchStopSignals();
// True once one of those signals has arrived, or RequestStop was called; may
// be asked from any thread.
bool StopSignalReceived();
// Records a stop as a signal would: for an end the program notices itself,
// such as a terminal or pipe that was closed while it wrote to it.
void RequestStop();

// Catches the stop signals as CatchStopSignals does and calls `onSignal` on
// `context`'s thread, through its event loop, each time one arrives: a
// program with an event loop (the window) ends its work there in an orderly
// way. The notification lives as long as `context`.
void NotifyStopSignals(QObject* context, std::function<void()> onSignal);

// Whether standard input or standard error is a terminal.
bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace platform
