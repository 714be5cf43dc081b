#pragma once

#include <csignal>

namespace encoder {

// Catches SIGINT, SIGTERM and SIGHUP without restarting system calls, so that a blocked read or
// write returns and the pipeline can end its children instead of leaving a half-written output.
void InstallStopHandlers();
bool StopRequested();

// Blocks the stop signals in the calling thread for its lifetime, so that the threads started
// meanwhile (OpenH264's slice threads, the muxer log's reader) inherit the block and a stop
// signal always interrupts the main thread, whose blocked read or write then returns. A signal
// taken by another thread would wake that thread's own waits instead. The main thread also
// holds it while OpenH264 encodes a picture, whose waits for its slice threads must not be cut
// short either.
class StopSignalsBlocked {
public:
    StopSignalsBlocked();
    ~StopSignalsBlocked();
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

private:
#ifndef _WIN32
    sigset_t previous_;
#endif
};

}  // namespace encoder
