#include "platform/consoleprocess.h"

#include <io.h>

#include <vector>

#include <QDir>
#include <QFileInfo>

#include "platform/windowscommandline.h"
#include "platform/wintext.h"

namespace platform {
namespace {

// An inheritable copy of a handle, for the child's standard streams.
OwnedHandle InheritableCopy(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                           DUPLICATE_SAME_ACCESS))
        return {};
    return OwnedHandle(copy);
}

OwnedHandle InheritableNullDevice() {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return OwnedHandle(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr));
}

// The encoder program runs from a copy in the working folder and finds the
// ffmpeg shipped in the program's folder through this variable, which every
// child inherits (the audio check's included). Set once as the program starts.
[[maybe_unused]] const bool programFolderAnnounced = [] {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    std::wstring folder(path, length);
    folder.resize(folder.find_last_of(L"\\/"));
    return ::SetEnvironmentVariableW(L"IMAGOREEL_PROGRAM_FOLDER", folder.c_str()) != 0;
}();

}  // namespace

struct ConsoleProcess::State {
    OwnedHandle process;
    // Holds the program and everything it starts; closing the last handle to
    // it (this process ending, however it ends) ends them all.
    OwnedHandle job;
    bool endedByUs = false;
    DWORD exitCode = 0;
    bool waited = false;
};

ConsoleProcess::ConsoleProcess() : state_(std::make_unique<State>()) {}

ConsoleProcess::~ConsoleProcess() {
    if (state_->process.Valid() && !state_->waited) {
        if (state_->job.Valid()) ::TerminateJobObject(state_->job.Get(), 1);
        ::TerminateProcess(state_->process.Get(), 1);
        ::WaitForSingleObject(state_->process.Get(), INFINITE);
    }
}

bool ConsoleProcess::Start(const QString& program, const QStringList& arguments,
                           const QString& workingFolder, int outputFd, int inputFd) {
    const bool bare = !program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\'));
    const QString path = bare ? QDir(workingFolder).filePath(program) : program;
    const std::wstring application = WidePath(QFileInfo(path).absoluteFilePath());
    std::vector<std::wstring> wideArguments;
    for (const QString& argument : arguments) wideArguments.push_back(Wide(argument));
    std::wstring commandLine = WindowsCommandLine(application, wideArguments);

    const HANDLE output = reinterpret_cast<HANDLE>(::_get_osfhandle(outputFd));
    if (output == INVALID_HANDLE_VALUE) return false;
    OwnedHandle childOutput = InheritableCopy(output);
    OwnedHandle childError = InheritableCopy(output);
    OwnedHandle childInput;
    if (inputFd >= 0) {
        const HANDLE input = reinterpret_cast<HANDLE>(::_get_osfhandle(inputFd));
        if (input == INVALID_HANDLE_VALUE) return false;
        childInput = InheritableCopy(input);
    } else {
        childInput = InheritableNullDevice();
    }
    if (!childOutput.Valid() || !childError.Valid() || !childInput.Valid()) return false;

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput.Get();
    startup.hStdOutput = childOutput.Get();
    startup.hStdError = childError.Get();
    PROCESS_INFORMATION info = {};
    const std::wstring folder = WidePath(workingFolder);
    // Suspended until it is in the job, so that nothing it starts escapes.
    const DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT;
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                          nullptr, folder.c_str(), &startup, &info))
        return false;
    state_->process.Reset(info.hProcess);
    OwnedHandle thread(info.hThread);

    OwnedHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (job.Valid()) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                      sizeof limits) &&
            ::AssignProcessToJobObject(job.Get(), info.hProcess))
            state_->job = std::move(job);
    }
    ::ResumeThread(thread.Get());
    return true;
}

void ConsoleProcess::EndAll(int graceMs) {
    // A console program started without a console of its own has no polite
    // way to be asked to end: the whole job ends at once, the grace time is
    // not needed.
    (void)graceMs;
    if (!state_->process.Valid()) return;
    state_->endedByUs = true;
    if (state_->job.Valid()) ::TerminateJobObject(state_->job.Get(), 1);
    ::TerminateProcess(state_->process.Get(), 1);
    ::WaitForSingleObject(state_->process.Get(), INFINITE);
}

void ConsoleProcess::Wait() {
    if (!state_->process.Valid() || state_->waited) return;
    ::WaitForSingleObject(state_->process.Get(), INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(state_->process.Get(), &code);
    state_->exitCode = code;
    state_->waited = true;
}

bool ConsoleProcess::ExitedNormally() const {
    return state_->waited && !state_->endedByUs;
}

int ConsoleProcess::ExitCode() const {
    return int(state_->exitCode);
}

}  // namespace platform
