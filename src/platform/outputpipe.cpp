/*
 * Wraps a close-on-exec pipe pair. Read waits with poll before a single read, so a caller can give
 * up on a child that writes nothing.
 */
#include "platform/outputpipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

OutputPipe::OutputPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
}

OutputPipe::~OutputPipe() {
    CloseWriteEnd();
    if (readFd_ >= 0) ::close(readFd_);
}

void OutputPipe::CloseWriteEnd() {
    if (writeFd_ >= 0) ::close(writeFd_);
    writeFd_ = -1;
}

qint64 OutputPipe::Read(char* buffer, qint64 size, int timeoutMs) {
    if (readFd_ < 0) return 0;
    pollfd waitFor = {readFd_, POLLIN, 0};
    const int ready = ::poll(&waitFor, 1, timeoutMs);
    // A timeout and a poll interrupted by a signal both give -1, so the caller may try again; any
    // other poll error ends the stream as 0.
    if (ready == 0 || (ready < 0 && errno == EINTR)) return -1;
    if (ready < 0) return 0;
    for (;;) {
        const ssize_t n = ::read(readFd_, buffer, size_t(size));
        if (n >= 0) return n;
        if (errno != EINTR) return 0;
    }
}

}  // namespace platform
