#pragma once

#include <QByteArrayView>

namespace platform {

// Writes all of data to the open descriptor fd, however many writes that
// takes. Returns 0 on success, otherwise the system's error code; for the
// platform's own file code, which works in error codes up to its interface.
int WriteAll(int fd, QByteArrayView data);

}  // namespace platform
