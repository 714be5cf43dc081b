/*
 * Writes a buffer to a descriptor in full, looping over partial writes.
 */
#include "platform/descriptorwrite.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int WriteAll(int fd, QByteArrayView data) {
    const char* next = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written > 0) {
            next += written;
            left -= written;
        } else if (written < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace platform
