#pragma once

#include <cstddef>

namespace platform {

// A pipe that this process writes into and a child process reads as its
// standard input (SetUpChildBeforeExec). Both ends are closed on exec.
class InputPipe {
public:
    InputPipe();
    ~InputPipe();
    InputPipe(const InputPipe&) = delete;
    InputPipe& operator=(const InputPipe&) = delete;

    // False when the pipe could not be created.
    bool IsOpen() const { return readFd_ >= 0; }
    int ReadEnd() const { return readFd_; }
    int WriteEnd() const { return writeFd_; }
    // This process's copy of the read end, closed once the child has its
    // own, so that a write fails when the child has gone.
    void CloseReadEnd();
    // The end of the input, as the child sees it.
    void CloseWriteEnd();

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

// Writes all of data to a pipe, waiting while it is full. False when the
// reader has gone or the write failed otherwise. SIGPIPE is blocked for the
// calling thread from then on, so a reader that has gone makes the write fail
// instead of ending the process.
bool WriteToPipe(int fd, const char* data, std::size_t size);

}  // namespace platform
