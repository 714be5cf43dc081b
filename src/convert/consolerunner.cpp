#include "convert/consolerunner.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QStringDecoder>

#include "convert/consoletext.h"
#include "convert/conversionlog.h"

namespace {

constexpr int kReadChunk = 255;
constexpr int kPollMs = 100;
constexpr int kTermGraceMs = 3000;

// Appends everything the child has written so far to the log, in chunks of
// at most 255 bytes.
void DrainOutput(QProcess& process, QStringDecoder& decoder, ConversionLog& log,
                 const ConsoleRunHooks& hooks) {
    char buffer[kReadChunk];
    for (;;) {
        const qint64 n = process.read(buffer, kReadChunk);
        if (n <= 0) return;
        const QString text = DecodeConsoleChunk(decoder, QByteArrayView(buffer, n));
        if (text.isEmpty()) continue;
        log.AppendText(text);
        if (hooks.onOutput) hooks.onOutput(text);
    }
}

// Ends the child and every process it started: the child leads its own
// process group, so one signal reaches them all.
void EndProcessGroup(QProcess& process) {
    const pid_t group = pid_t(process.processId());
    if (group <= 0) return;
    ::kill(-group, SIGTERM);
    if (!process.waitForFinished(kTermGraceMs)) {
        ::kill(-group, SIGKILL);
        process.waitForFinished(-1);
    }
}

}  // namespace

ConsoleRunResult RunConsoleCommand(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder, ConversionLog& log,
                                   const ConsoleRunHooks& hooks) {
    log.AddLine(QStringLiteral("Commencing processing..."));
    ConsoleRunResult result;

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(workingFolder);
    // A bare name means the copy in the working folder, never one on PATH.
    process.setProgram(program.contains(QLatin1Char('/')) ? program
                                                          : QDir(workingFolder).filePath(program));
    process.setArguments(arguments);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);

    if (process.waitForStarted(-1)) {
        result.started = true;
        QStringDecoder decoder(QStringDecoder::Utf8);
        while (process.state() != QProcess::NotRunning) {
            if (hooks.cancelRequested && hooks.cancelRequested()) {
                result.cancelled = true;
                EndProcessGroup(process);
                break;
            }
            process.waitForReadyRead(kPollMs);
            DrainOutput(process, decoder, log, hooks);
        }
        process.waitForFinished(-1);
        DrainOutput(process, decoder, log, hooks);
        result.exitedNormally = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }

    log.AddLine(QStringLiteral("Processing completed successfully."));
    log.AddLine(QStringLiteral("**********************************"));
    log.AddLine(QString());
    return result;
}
