#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// Creates path as a new, empty file, atomically: fails with EEXIST when
// anything already has that name (a file, a folder, a symbolic link, even a
// dangling one), so that of two processes choosing the same name only one
// gets it. Returns 0 on success, otherwise the system's error code.
int CreateNewFile(const QString& path);

// Writes data as the whole content of the file at path, creating or
// truncating it. On failure (a full disk, a file size limit, no permission)
// the partial file is removed and the system's error code returned; 0 on
// success.
int WriteWholeFile(const QString& path, QByteArrayView data);

// Writes all of data to the open descriptor fd, however many writes that
// takes. Returns 0 on success, otherwise the system's error code.
int WriteAll(int fd, QByteArrayView data);

}  // namespace platform
