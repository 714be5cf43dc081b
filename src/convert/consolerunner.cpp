#include "convert/consolerunner.h"

#include <QElapsedTimer>

#include "base/workerchannel.h"
#include "convert/consoletext.h"
#include "convert/conversionlog.h"
#include "platform/consoleprocess.h"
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

// Reads the pipe until every process holding its write end has closed it:
// the child and whatever it started, which may write after the child itself
// has ended. A cancel ends the whole group, which closes the pipe; a process
// that left the group and still holds it is given up on after a grace time.
// Between reads, the calls the input's feeder posted run.
void ReadToEnd(platform::OutputPipe& pipe, platform::ConsoleProcess& process, ConversionLog& log,
               const ConsoleRunHooks& hooks, base::WorkerChannel& feeding,
               ConsoleRunResult& result) {
    ConsoleTextDecoder decoder;
    QElapsedTimer sinceCancel;
    char buffer[kReadChunk];
    for (;;) {
        if (!result.cancelled && hooks.cancelRequested && hooks.cancelRequested()) {
            result.cancelled = true;
            process.EndAll(kTermGraceMs);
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
    platform::InputPipe input;
    platform::ConsoleProcess process;
    const int inputFd = hooks.feedInput ? input.ReadEnd() : -1;
    const bool pipesOpen = pipe.IsOpen() && (!hooks.feedInput || input.IsOpen());
    const bool started =
        pipesOpen && process.Start(program, arguments, workingFolder, pipe.WriteEnd(), inputFd);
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
        process.Wait();
        feeding.WaitForWork();
        result.exitedNormally = process.ExitedNormally();
        result.exitCode = process.ExitCode();
    }

    log.AddLine(QStringLiteral("Processing completed successfully."));
    log.AddLine(QStringLiteral("**********************************"));
    log.AddLine(QString());
    feeding.DeliverNow();
    return result;
}
