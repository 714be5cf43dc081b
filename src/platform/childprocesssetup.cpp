#include "platform/childprocesssetup.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

qint64 CurrentProcessId() {
    return ::getpid();
}

void SetUpChildBeforeExec(int outputFd, qint64 parentId, int inputFd) noexcept {
    ::setpgid(0, 0);
    if (inputFd >= 0) ::dup2(inputFd, STDIN_FILENO);
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    // The signal is kept across exec. It is sent when the thread that started
    // us ends; the runner's thread waits for the child, so that is the
    // parent's end.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != pid_t(parentId)) ::raise(SIGTERM);
}

void SignalProcessGroup(qint64 leader, StopSignal signal) {
    if (leader <= 0) return;
    ::kill(-pid_t(leader), signal == StopSignal::Kill ? SIGKILL : SIGTERM);
}

}  // namespace platform
