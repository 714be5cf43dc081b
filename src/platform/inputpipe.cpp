#include "platform/inputpipe.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr int kPipeBytes = 1 << 20;

void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

InputPipe::InputPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    // Room for a megabyte ahead of the reader, so that the writer
    // can go on with the next frame while the reader takes this one; the
    // default 64 KB stands when the system refuses.
    ::fcntl(writeFd_, F_SETPIPE_SZ, kPipeBytes);
}

InputPipe::~InputPipe() {
    Close(readFd_);
    Close(writeFd_);
}

void InputPipe::CloseReadEnd() {
    Close(readFd_);
}

void InputPipe::CloseWriteEnd() {
    Close(writeFd_);
}

bool WriteToPipe(int fd, const char* data, std::size_t size) {
    // A SIGPIPE raised by a write of this thread stays pending on it,
    // blocked, and is dropped when the thread ends.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace platform
