#include "platform/consoleprocess.h"

#include <QDir>
#include <QProcess>

#include "platform/childprocesssetup.h"

namespace platform {

struct ConsoleProcess::State {
    QProcess process;
};

ConsoleProcess::ConsoleProcess() : state_(std::make_unique<State>()) {}

ConsoleProcess::~ConsoleProcess() = default;

bool ConsoleProcess::Start(const QString& program, const QStringList& arguments,
                           const QString& workingFolder, int outputFd, int inputFd) {
    QProcess& process = state_->process;
    // The child's standard output and error go to the caller's pipe, not to
    // the process object's, so that output is read to the pipe's end rather
    // than only until the child has exited.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(workingFolder);
    process.setProgram(program.contains(QLatin1Char('/')) ? program
                                                          : QDir(workingFolder).filePath(program));
    process.setArguments(arguments);
    const qint64 parentId = CurrentProcessId();
    // The child leads a process group of its own, so that one signal reaches
    // everything it starts.
    process.setChildProcessModifier(
        [outputFd, parentId, inputFd] { SetUpChildBeforeExec(outputFd, parentId, inputFd); });
    process.start(QIODevice::ReadOnly);
    return process.waitForStarted(-1);
}

void ConsoleProcess::EndAll(int graceMs) {
    QProcess& process = state_->process;
    const qint64 group = process.processId();
    SignalProcessGroup(group, StopSignal::Terminate);
    if (!process.waitForFinished(graceMs)) {
        SignalProcessGroup(group, StopSignal::Kill);
        process.waitForFinished(-1);
    }
}

void ConsoleProcess::Wait() {
    state_->process.waitForFinished(-1);
}

bool ConsoleProcess::ExitedNormally() const {
    return state_->process.exitStatus() == QProcess::NormalExit;
}

int ConsoleProcess::ExitCode() const {
    return state_->process.exitCode();
}

}  // namespace platform
