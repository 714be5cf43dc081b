#include "encoder/fdio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "encoder/stopsignals.h"

namespace encoder {

namespace {

// Retry after EINTR unless a stop signal caused it.
bool Interrupted(std::string& error) {
    if (errno != EINTR) return false;
    if (StopRequested()) {
        error = "stopped by a signal";
        return false;
    }
    return true;
}

}  // namespace

IoResult ReadFully(int fd, void* data, std::size_t size, std::string& error) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            if (done == 0) return IoResult::End;
            error = "the stream ended in the middle of a frame";
            return IoResult::Failed;
        } else if (!Interrupted(error)) {
            if (error.empty()) error = std::strerror(errno);
            return IoResult::Failed;
        }
    }
    return IoResult::Done;
}

IoResult WriteFully(int fd, const void* data, std::size_t size, std::string& error) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
        } else if (!Interrupted(error)) {
            if (error.empty()) error = std::strerror(errno);
            return IoResult::Failed;
        }
    }
    return IoResult::Done;
}

void EnlargePipe(int fd) {
    fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

}  // namespace encoder
