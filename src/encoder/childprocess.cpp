#include "encoder/childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "encoder/stopsignals.h"

extern char** environ;

namespace encoder {

ChildProcess::~ChildProcess() {
    if (Running()) {
        Kill();
        std::string ignored;
        Wait(ignored);
    }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         int stdinFd, int stdoutFd, std::string& error, int stderrFd) {
    std::vector<std::string> argvStrings = {program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // A close-on-exec pipe tells whether the exec worked: it closes empty when it did, and
    // carries the error number when it did not.
    int execStatus[2];
    if (pipe2(execStatus, O_CLOEXEC) != 0) {
        error = program + ": " + std::strerror(errno);
        return false;
    }
    // Everything the child needs is made before the fork: between fork and exec it may only
    // make async-signal-safe calls.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The pipe ends are close-on-exec; dup2 onto 0, 1 and 2 gives the child just these.
        if (stdinFd >= 0) dup2(stdinFd, STDIN_FILENO);
        if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
        if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Killed with us, even when we are killed outright, so no ffmpeg runs on orphaned. The
        // signal follows the thread that started the child; children are started and waited
        // for on the main thread. A parent that ended before the request took effect is caught
        // by the check after it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        execve(program.c_str(), argv.data(), environ);
        const int reason = errno;
        [[maybe_unused]] const ssize_t written = write(execStatus[1], &reason, sizeof reason);
        _exit(127);
    }
    close(execStatus[1]);
    if (pid < 0) {
        error = program + ": " + std::strerror(errno);
        close(execStatus[0]);
        return false;
    }
    int reason = 0;
    ssize_t n;
    while ((n = read(execStatus[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
    }
    close(execStatus[0]);
    if (n == sizeof reason) {
        waitpid(pid, nullptr, 0);
        error = program + ": " + std::strerror(reason);
        return false;
    }
    pid_ = pid;
    return true;
}

void ChildProcess::Kill() {
    if (Running()) kill(pid_, SIGKILL);
}

namespace {

// Describes a wait status; true for an exit with status 0.
bool DescribeEnd(int raw, std::string& status) {
    if (WIFEXITED(raw)) {
        status = "exited with status " + std::to_string(WEXITSTATUS(raw));
        return WEXITSTATUS(raw) == 0;
    }
    status = "was ended by signal " + std::to_string(WTERMSIG(raw));
    return false;
}

}  // namespace

bool ChildProcess::Wait(std::string& status) {
    if (ended_) {
        const int raw = *ended_;
        ended_.reset();
        return DescribeEnd(raw, status);
    }
    if (!Running()) {
        status = "was not running";
        return false;
    }
    int raw = 0;
    pid_t result;
    while ((result = waitpid(pid_, &raw, 0)) < 0 && errno == EINTR) {
        // We are asked to stop: don't wait for a child that may take long to finish.
        if (StopRequested()) kill(pid_, SIGKILL);
    }
    pid_ = -1;
    if (result < 0) {
        status = std::string("could not be waited for: ") + std::strerror(errno);
        return false;
    }
    return DescribeEnd(raw, status);
}

bool ChildProcess::EndedInFailure(std::string& status) {
    int raw = 0;
    if (!Running() || waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    // Reaped: the id may be reused from now on, so it is never signalled again.
    pid_ = -1;
    ended_ = raw;
    return !DescribeEnd(raw, status);
}

}  // namespace encoder
