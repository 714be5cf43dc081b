#pragma once

namespace platform {

// From now on SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed, a
// dropped connection) no longer end the process at once; they are recorded,
// so that the program can end what it started and remove its unfinished
// files before it ends.
void CatchStopSignals();
// True once one of those signals has arrived; may be asked from any thread.
bool StopSignalReceived();

// Whether standard input or standard error is a terminal.
bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace platform
