/*
 * Shows the conversion's messages, questions and progress on the terminal streams, and any failed
 * write asks the program to stop. The host erases a drawn progress line before it prints a message
 * or question, so no text is appended to the progress line.
 */
#include "cli/terminalhost.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "convert/progresstext.h"
#include "platform/stopsignals.h"

namespace {

// A carriage return would send the cursor back to overwrite the line, so each becomes a line
// break.
QString ForTerminal(const QString& text) {
    QString t = text;
    return t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

void PrintText(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    const size_t written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // A short write or failed flush clears the stream's error flag so later writes are tried
    // again, and asks for a stop.
    if (std::fflush(stream) != 0 || written != size_t(bytes.size())) {
        std::clearerr(stream);
        platform::RequestStop();
    }
}

void PrintError(const QString& text) {
    PrintText(stderr, ForTerminal(text) + QLatin1Char('\n'));
}

TerminalHost::TerminalHost(bool assumeYes, bool showProgress)
    : assumeYes_(assumeYes), showProgress_(showProgress) {}

int TerminalHost::Confirm(const QString& text, const QString& caption) {
    Q_UNUSED(caption);
    if (assumeYes_) return ModalResult::Yes;
    ClearProgressLine();
    PrintText(stderr, ForTerminal(text) + QStringLiteral(" [y/N] "));
    // With nobody to answer on standard input, the question is answered no on the same line.
    if (!platform::StandardInputIsTerminal()) {
        PrintText(stderr, QStringLiteral("no (no terminal to ask; --yes answers yes)\n"));
        return ModalResult::No;
    }
    QTextStream in(stdin);
    // Only y or yes, in any case and with spaces around it, means yes; anything else means no.
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes") ? ModalResult::Yes
                                                                          : ModalResult::No;
}

void TerminalHost::ShowInfo(const QString& text, const QString& caption) {
    Q_UNUSED(caption);
    ClearProgressLine();
    PrintText(stdout, ForTerminal(text) + QLatin1Char('\n'));
}

void TerminalHost::ShowError(const QString& text, const QString& caption) {
    ClearProgressLine();
    PrintError(caption + QStringLiteral(": ") + text);
}

void TerminalHost::ShowErrorWithDetails(const QString& text, const QString& caption,
                                        const QString& details) {
    ShowError(text, caption);
    if (!details.isEmpty()) PrintText(stderr, details + QLatin1Char('\n'));
}

void TerminalHost::SetBusy(bool on) {
    if (!on) ClearProgressLine();
}

void TerminalHost::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

void TerminalHost::ReportProgress(ConversionPhase phase, qint64 done, qint64 total) {
    // A total of zero or less draws nothing, which also keeps the percentage from dividing by
    // zero.
    if (!showProgress_ || !platform::StandardErrorIsTerminal() || total <= 0) return;
    QString line;
    switch (phase) {
        case ConversionPhase::Staging:
            line = QStringLiteral("Preparing frames: %1 of %2").arg(done).arg(total);
            break;
        case ConversionPhase::StartingEncoder:
            line = ProgressText(phase, done, total);
            break;
        case ConversionPhase::Encoding:
            // Done 3 of total 8 shows 37%, rounded down.
            line = QStringLiteral("Encoding: %1%").arg(done * 100 / total);
            break;
    }
    if (line == lastLine_) return;
    lastLine_ = line;
    // \r returns to the line's start and ESC [K erases to its end, so the new text replaces the
    // old.
    PrintText(stderr, QStringLiteral("\r\x1b[K") + line);
    progressShown_ = true;
}

bool TerminalHost::CancelRequested() {
    return StopRequested();
}

void TerminalHost::ClearProgressLine() {
    if (!progressShown_) return;
    PrintText(stderr, QStringLiteral("\r\x1b[K"));
    progressShown_ = false;
    lastLine_.clear();
}

void TerminalHost::CatchStopSignals() {
    platform::CatchStopSignals();
}

bool TerminalHost::StopRequested() {
    return platform::StopSignalReceived();
}
