#pragma once

#include <cstdio>

#include <atomic>

#include "convert/conversionhost.h"

// The conversion host of imagoreel-cli: answers on the terminal, prints the
// product's messages, draws a one-line progress display when standard error
// is a terminal, and cancels when Ctrl+C, SIGTERM or SIGHUP (the terminal
// closed) has been received.
class TerminalHost : public ConversionHost {
public:
    // showProgress: draw the progress line (only ever on a terminal).
    explicit TerminalHost(bool assumeYes, bool showProgress = true);

    int Confirm(const QString& text, const QString& caption) override;
    void ShowInfo(const QString& text, const QString& caption) override;
    void ShowError(const QString& text, const QString& caption) override;
    // The message, then the details (the encoder's last lines) below it.
    void ShowErrorWithDetails(const QString& text, const QString& caption,
                              const QString& details) override;
    void SetBusy(bool on) override;
    void ProcessPendingEvents() override;
    void ReportProgress(ConversionPhase phase, qint64 done, qint64 total) override;
    bool CancelRequested() override;

    // Routes SIGINT, SIGTERM and SIGHUP to CancelRequested() from now on.
    static void CatchStopSignals();
    static bool StopRequested();

private:
    void ClearProgressLine();

    bool assumeYes_;
    bool showProgress_;
    bool progressShown_ = false;
    QString lastLine_;
};

// Prints a message of the product on standard error; its carriage returns
// become line breaks.
void PrintError(const QString& text);

// Writes text to a terminal stream at once. A write that fails (the pipe or
// terminal was closed: `imagoreel-cli ... | head -2`) stops the program as
// Ctrl+C does, so the conversion is cancelled and cleaned up instead of
// running on with nobody to tell.
void PrintText(FILE* stream, const QString& text);
