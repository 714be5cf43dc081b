#include "encoder/childprocess.h"

#include <signal.h>
#include <spawn.h>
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
                         int stdinFd, int stdoutFd, std::string& error) {
    std::vector<std::string> argvStrings = {program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends are close-on-exec; dup2 onto 0 and 1 gives the child just these two.
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const int result =
        posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        pid_ = -1;
        error = program + ": " + std::strerror(result);
        return false;
    }
    return true;
}

void ChildProcess::Kill() {
    if (Running()) kill(pid_, SIGKILL);
}

bool ChildProcess::Wait(std::string& status) {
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
    if (WIFEXITED(raw)) {
        status = "exited with status " + std::to_string(WEXITSTATUS(raw));
        return WEXITSTATUS(raw) == 0;
    }
    status = "was ended by signal " + std::to_string(WTERMSIG(raw));
    return false;
}

}  // namespace encoder
