/*
 * Starts a child process on Windows, giving it inheritable copies of the caller's descriptors as
 * its standard streams. It creates the child suspended and places it in a job that kills
 * everything in it when its last handle closes, then lets it run. A running child is marked by
 * pid_ and the process_ handle. Wait and EndedInFailure both close that handle and reset the pair.
 * EndedInFailure also keeps the exit code in ended_, so the next Wait returns that code instead of
 * waiting. The destructor kills and reaps a child that is still running, then closes the job.
 */
#include <windows.h>

#include <io.h>

#include <string>
#include <vector>

#include "encoder/childprocess.h"
#include "encoder/windowstext.h"
#include "platform/windowscommandline.h"

namespace encoder {
namespace {

// An inheritable copy of the handle behind a C runtime descriptor, or of our own standard
// stream when fd is -1.
HANDLE InheritableCopy(int fd, DWORD ownStream) {
    // A descriptor of -1 falls back to this process's own standard handle; _get_osfhandle yields
    // the OS handle that lies behind a C runtime descriptor.
    const HANDLE handle =
        fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : GetStdHandle(ownStream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE copy = nullptr;
    // The copy is made inheritable (TRUE) because only inheritable handles reach a child started
    // with handle inheritance on. On failure the STARTUPINFO slot is left null.
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

void CloseIf(HANDLE handle) {
    if (handle) CloseHandle(handle);
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (Running()) {
        Kill();
        std::string ignored;
        Wait(ignored);
    }
    // Closing the job's only handle ends any process still in it. This includes processes the
    // child started itself.
    CloseIf(static_cast<HANDLE>(job_));
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         int stdinFd, int stdoutFd, std::string& error, int stderrFd) {
    const std::wstring application = WideFromUtf8(program);
    std::vector<std::wstring> wideArgs;
    for (const std::string& arg : args) wideArgs.push_back(WideFromUtf8(arg));
    std::wstring commandLine = platform::WindowsCommandLine(application, wideArgs);

    // Each copy is closed right after CreateProcessW, whether it succeeded or not, because the
    // child holds its own inherited copies. A pipe write end left open here would keep the reader
    // from ever seeing end-of-file.
    const HANDLE input = InheritableCopy(stdinFd, STD_INPUT_HANDLE);
    const HANDLE output = InheritableCopy(stdoutFd, STD_OUTPUT_HANDLE);
    const HANDLE errors = InheritableCopy(stderrFd, STD_ERROR_HANDLE);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION info = {};
    // Suspended until it is in the job, so that nothing it starts escapes.
    const BOOL started = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT,
                                        nullptr, nullptr, &startup, &info);
    // The error is read before the CloseHandle calls, since they could overwrite it.
    const DWORD reason = GetLastError();
    CloseIf(input);
    CloseIf(output);
    CloseIf(errors);
    if (!started) {
        error = program + ": " + SystemMessage(reason);
        return false;
    }
    // Killed with us, even when we are killed outright: the job ends everything in it when
    // its last handle, ours, is closed. A job we can't have (an older system that refuses
    // nested jobs) leaves the child in the job that holds us, if any.
    if (!job_) {
        // The job is made on the first successful Start and reused by later ones; it is kept until
        // the destructor.
        job_ = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (job_ &&
            !SetInformationJobObject(static_cast<HANDLE>(job_), JobObjectExtendedLimitInformation,
                                     &limits, sizeof limits)) {
            CloseHandle(static_cast<HANDLE>(job_));
            job_ = nullptr;
        }
    }
    if (job_) AssignProcessToJobObject(static_cast<HANDLE>(job_), info.hProcess);
    ResumeThread(info.hThread);
    // The thread handle is not needed once the thread runs; only the process handle is kept, for
    // waiting.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    // A positive pid_ is what makes Running() true.
    pid_ = static_cast<pid_t>(info.dwProcessId);
    return true;
}

void ChildProcess::Kill() {
    // Exit code 1 makes a later Wait report "exited with status 1" and return false.
    if (Running()) TerminateProcess(static_cast<HANDLE>(process_), 1);
}

namespace {

bool DescribeEnd(DWORD code, std::string& status) {
    status = "exited with status " + std::to_string(code);
    return code == 0;
}

}  // namespace

bool ChildProcess::Wait(std::string& status) {
    // A code stored by EndedInFailure, whose handle is already closed, is handed out once and then
    // cleared.
    if (ended_) {
        const int code = *ended_;
        ended_.reset();
        return DescribeEnd(static_cast<DWORD>(code), status);
    }
    if (!Running()) {
        status = "was not running";
        return false;
    }
    const HANDLE process = static_cast<HANDLE>(process_);
    WaitForSingleObject(process, INFINITE);
    // It starts at 1, so an exit code that cannot be read counts as a failure.
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    process_ = nullptr;
    pid_ = -1;
    return DescribeEnd(code, status);
}

bool ChildProcess::EndedInFailure(std::string& status) {
    if (!Running()) return false;
    const HANDLE process = static_cast<HANDLE>(process_);
    // A zero timeout only polls: while the child is still running the result is WAIT_TIMEOUT and
    // nothing changes.
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    process_ = nullptr;
    pid_ = -1;
    // The code is kept even when it is 0, so that Wait reports it. The return value is true only
    // for a nonzero code.
    ended_ = static_cast<int>(code);
    return !DescribeEnd(code, status);
}

}  // namespace encoder
