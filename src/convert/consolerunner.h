#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class ConversionLog;

namespace base {
class WorkerChannel;
}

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
    // Called between reads, at least every 100 ms while the child runs.
    std::function<void()> onPoll;
    // When set, the child's standard input is a pipe, and feedInput runs
    // with the pipe's write end as the work of a worker channel owned by the
    // calling thread, once the child has started; the end is closed when it
    // returns (the end of the input), and the run ends only after it has
    // returned. Calls it posts to the channel run on the calling thread
    // between reads, the last of them after the closing lines. A write after
    // the child has gone fails (platform::WriteToPipe).
    std::function<void(int writeFd, base::WorkerChannel& channel)> feedInput;
};

// Runs program (a file name looked up in workingFolder, or a path) with the
// given arguments in workingFolder, with no shell, standard output and
// standard error joined into one pipe and no standard input (unless
// hooks.feedInput gives it one). Writes
// "Commencing processing...", then the child's output as it arrives (read in
// pieces of at most 255 bytes, decoded as UTF-8 without splitting a
// character) until everything the child and the processes it started have
// written is read, then the closing lines, which are written whatever
// happened. The child leads a process group of its own and is asked to end
// when this process ends, however it ends.
ConsoleRunResult RunConsoleCommand(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder, ConversionLog& log,
                                   const ConsoleRunHooks& hooks = {});
