/*
 * Provides blocking loops that read or write an exact byte count on a descriptor, resuming after
 * EINTR unless a stop signal was requested. It also makes pipes whose ends a child does not
 * inherit, and enlarges a pipe's buffer where the platform allows it.
 */
#include "encoder/fdio.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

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
        // A short read is continued from where it stopped, since one frame may arrive in several
        // pieces.
        const ssize_t n = read(fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            // An end before any byte is a clean end between frames, such as after the last frame.
            if (done == 0) return IoResult::End;
            error = "the stream ended in the middle of a frame";
            return IoResult::Failed;
        } else if (!Interrupted(error)) {
            // When a stop caused the interruption, Interrupted has already set the message, and it
            // is kept.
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

#ifdef _WIN32
// Windows pipes get their megabyte when they are made, binary so that no byte is translated.
bool MakePipe(int fds[2]) {
    // 1 << 20 is a one-mebibyte buffer.
    return _pipe(fds, 1 << 20, _O_BINARY | _O_NOINHERIT) == 0;
}

void EnlargePipe(int) {}
#else
bool MakePipe(int fds[2]) {
    return pipe2(fds, O_CLOEXEC) == 0;
}

void EnlargePipe(int fd) {
    fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}
#endif

}  // namespace encoder
