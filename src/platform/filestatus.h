#pragma once

#include <QString>

#include "base/result.h"

namespace platform {

// What the system says about a name, a symbolic link followed to what it
// points to.
struct FileStatus {
    bool exists = false;
    bool isFolder = false;
    bool isRegular = false;
    qint64 size = 0;
    qint64 modifiedSecs = 0;  // the modification time, whole seconds since 1970
};

// The status of path, named without loss (see FileNameBytes); a path that
// can't be reached does not exist.
FileStatus StatusOf(const QString& path);

// Whether the program file at path may be started: it is executable for us
// and does not lie on a file system mounted without the right to run
// programs (noexec). A failure names path with the system's reason.
base::Result<void> MayRun(const QString& path);

}  // namespace platform
