#include "convert/consolerunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include "base/workerchannel.h"
#include "convert/consoletext.h"
#include "convert/conversionlog.h"
#include "platform/childprocesssetup.h"
#include "platform/inputpipe.h"
#include "platform/outputpipe.h"

namespace {

constexpr int kReadChunk = 255;
constexpr int kPollMs = 100;
constexpr int kTermGraceMs = 3000;

// Appends one piece of output to the log.
void Append(const char* buffer, qint64 n, ConsoleTextDecoder& decoder, ConversionLog& log,
            const ConsoleRunHooks& hooks) {
    const QString text = decoder.Decode(QByteArrayView(buffer, n));
    if (text.isEmpty()) return;
    log.AppendText(text);
    if (hooks.onOutput) hooks.onOutput(text);
}

// Ends the child and every process it started: the child leads its own
// process group, so one signal reaches them all.
void EndProcessGroup(QProcess& process) {
    const qint64 group = process.processId();
    platform::SignalProcessGroup(group, platform::StopSignal::Terminate);
    if (!process.waitForFinished(kTermGraceMs)) {
        platform::SignalProcessGroup(group, platform::StopSignal::Kill);
        process.waitForFinished(-1);
    }
}

// Reads the pipe until every process holding its write end has closed it:
// the child and whatever it started, which may write after the child itself
// has ended. A cancel ends the whole group, which closes the pipe; a process
// that left the group and still holds it is given up on after a grace time.
// Between reads, the calls the input's feeder posted run.
void ReadToEnd(platform::OutputPipe& pipe, QProcess& process, ConversionLog& log,
               const ConsoleRunHooks& hooks, base::WorkerChannel& feeding,
               ConsoleRunResult& result) {
    ConsoleTextDecoder decoder;
    QElapsedTimer sinceCancel;
    char buffer[kReadChunk];
    for (;;) {
        if (!result.cancelled && hooks.cancelRequested && hooks.cancelRequested()) {
            result.cancelled = true;
            EndProcessGroup(process);
            sinceCancel.start();
        }
        if (result.cancelled && sinceCancel.hasExpired(kTermGraceMs)) return;
        feeding.DeliverNow();
        if (hooks.onPoll) hooks.onPoll();
        const qint64 n = pipe.Read(buffer, kReadChunk, kPollMs);
        if (n == 0) return;
        if (n > 0) Append(buffer, n, decoder, log, hooks);
    }
}

}  // namespace

ConsoleRunResult RunConsoleCommand(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder, ConversionLog& log,
                                   const ConsoleRunHooks& hooks) {
    log.AddLine(QStringLiteral("Commencing processing..."));
    ConsoleRunResult result;

    platform::OutputPipe pipe;
    QProcess process;
    // The child's standard output and error go to our own pipe, not to the
    // process object's, so that output is read to the pipe's end rather than
    // only until the child has exited.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(workingFolder);
    // A bare name means the copy in the working folder, never one on PATH.
    process.setProgram(program.contains(QLatin1Char('/')) ? program
                                                          : QDir(workingFolder).filePath(program));
    process.setArguments(arguments);
    const int outputFd = pipe.WriteEnd();
    platform::InputPipe input;
    const int inputFd = hooks.feedInput ? input.ReadEnd() : -1;
    const qint64 parentId = platform::CurrentProcessId();
    process.setChildProcessModifier([outputFd, parentId, inputFd] {
        platform::SetUpChildBeforeExec(outputFd, parentId, inputFd);
    });
    const bool pipesOpen = pipe.IsOpen() && (!hooks.feedInput || input.IsOpen());
    if (pipesOpen) process.start(QIODevice::ReadOnly);
    const bool started = pipesOpen && process.waitForStarted(-1);
    pipe.CloseWriteEnd();
    input.CloseReadEnd();

    base::WorkerChannel feeding;
    if (started) {
        result.started = true;
        if (hooks.feedInput) {
            feeding.Run([&] {
                hooks.feedInput(input.WriteEnd(), feeding);
                input.CloseWriteEnd();
            });
        }
        ReadToEnd(pipe, process, log, hooks, feeding, result);
        process.waitForFinished(-1);
        feeding.WaitForWork();
        result.exitedNormally = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }

    log.AddLine(QStringLiteral("Processing completed successfully."));
    log.AddLine(QStringLiteral("**********************************"));
    log.AddLine(QString());
    feeding.DeliverNow();
    return result;
}
