#pragma once

#include <QtGlobal>

namespace platform {

// A pipe that a child process writes its output into and this process reads.
// Both ends are closed on exec; the child gets the write end on its standard
// streams (SetUpChildBeforeExec).
class OutputPipe {
public:
    OutputPipe();
    ~OutputPipe();
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    // False when the pipe could not be created.
    bool IsOpen() const { return readFd_ >= 0; }
    int WriteEnd() const { return writeFd_; }
    // Closes this process's copy of the write end, so that the pipe reaches
    // its end once every process that writes to it has closed its own.
    void CloseWriteEnd();

    // Waits up to timeoutMs for data. Returns the number of bytes read (at
    // most size), 0 at the end (every write end closed, or a read error), or
    // -1 when nothing arrived in time.
    qint64 Read(char* buffer, qint64 size, int timeoutMs);

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

}  // namespace platform
