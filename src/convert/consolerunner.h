#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class ConversionLog;

// How a console run ended.
struct ConsoleRunResult {
    bool started = false;    // the program could be started at all
    bool cancelled = false;  // ended because the caller asked
    bool exitedNormally = false;
    int exitCode = -1;
    bool Succeeded() const { return started && !cancelled && exitedNormally && exitCode == 0; }
};

struct ConsoleRunHooks {
    // Polled while the output is read; true ends the child and all it started.
    std::function<bool()> cancelRequested;
    // Every decoded piece of output, as it is appended to the log.
    std::function<void(const QString&)> onOutput;
};

// Runs program (a file name looked up in workingFolder, or a path) with the
// given arguments in workingFolder, with no shell, standard output and
// standard error joined into one pipe and no standard input. Writes
// "Commencing processing...", then the child's output as it arrives (read in
// pieces of at most 255 bytes, decoded as UTF-8 without splitting a
// character) until everything the child and the processes it started have
// written is read, then the closing lines, which are written whatever
// happened. The child leads a process group of its own and is asked to end
// when this process ends, however it ends.
ConsoleRunResult RunConsoleCommand(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder, ConversionLog& log,
                                   const ConsoleRunHooks& hooks = {});
