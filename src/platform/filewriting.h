#pragma once

#include <QByteArrayView>
#include <QString>

#include "base/result.h"

namespace platform {

// Creates path as a new, empty file, atomically: false when anything already
// has that name (a file, a folder, a symbolic link, even a dangling one), so
// that of two processes choosing the same name only one gets it. Any other
// failure comes back with the system's reason, naming the path.
base::Result<bool> CreateNewFile(const QString& path);

// Writes data as the whole content of the file at path, creating or
// truncating it. On failure (a full disk, a file size limit, no permission)
// the partial file is removed and the failure names the path, with the
// system's reason.
base::Result<void> WriteWholeFile(const QString& path, QByteArrayView data);

}  // namespace platform
