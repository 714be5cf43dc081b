#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// A console program started without a shell (its arguments reach it as
// they are, whatever characters they hold), in a working folder, with its
// standard output and standard error both written to outputFd (an
// OutputPipe's write end) and its standard input read from inputFd (an
// InputPipe's read end) or, when that is -1, from the null device.
// Everything the program starts stays tied to it: EndAll ends them all, and
// they all end when this process ends, however it ends.
class ConsoleProcess {
public:
    ConsoleProcess();
    ~ConsoleProcess();
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    // A bare program name means the copy in the working folder, never one
    // found on a search path. False when the program could not be started.
    bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
               int outputFd, int inputFd);
    // Asks the program and everything it started to end, and ends whatever
    // is left after graceMs at once.
    void EndAll(int graceMs);
    // Waits until the program has ended.
    void Wait();
    // Whether it ended by itself (not by a signal or EndAll), and its exit code.
    bool ExitedNormally() const;
    int ExitCode() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
