#pragma once

#include <QtGlobal>

namespace platform {

// The id of this process.
qint64 CurrentProcessId();

// Prepares a newly started child process between fork and exec; it makes
// only async-signal-safe calls. The child leads a process group of its own,
// so that one signal reaches everything it starts (SignalProcessGroup); its
// standard output and standard error go to outputFd, and its standard input
// comes from inputFd when that is not -1; and it is sent SIGTERM
// when its parent ends, however the parent ends (killed outright included),
// so that it never runs on orphaned. parentId is the parent's id, taken
// before the fork: a parent that ended before the request took effect is
// caught by comparing it.
void SetUpChildBeforeExec(int outputFd, qint64 parentId, int inputFd = -1) noexcept;

enum class StopSignal {
    Terminate,  // a request to end, which the program can act on
    Kill,       // ends at once
};

// Sends the signal to every process of the group that `leader` leads.
void SignalProcessGroup(qint64 leader, StopSignal signal);

}  // namespace platform
