#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace encoder {

// One started program, without a shell. The child gets the given descriptors as its stdin,
// stdout and stderr (-1 keeps ours), and the default action for SIGPIPE. A child that is
// still running when the object goes away is killed and reaped, so no error path leaves one
// behind; and the child is killed when this process ends, even when it is killed outright.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Returns false and sets error when the program could not be started.
    bool Start(const std::string& program, const std::vector<std::string>& args, int stdinFd,
               int stdoutFd, std::string& error, int stderrFd = -1);
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Kills the child at once (SIGKILL: ffmpeg would finish a shortened file on SIGTERM).
    void Kill();
    // Waits for the end; true when it exited with status 0. status describes the end.
    bool Wait(std::string& status);
    // Without waiting: true when the child has ended other than with status 0, which status
    // then describes. An end seen here is kept for Wait().
    bool EndedInFailure(std::string& status);

private:
    pid_t pid_ = -1;
#ifdef _WIN32
    // The process, and the job that ties everything it starts to this process.
    void* process_ = nullptr;
    void* job_ = nullptr;
#endif
    // The wait status of a child that ended while it was checked on, not yet waited for.
    std::optional<int> ended_;
};

}  // namespace encoder
