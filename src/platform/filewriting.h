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

// Replaces the content of the user's file at path with data, atomically: the
// data goes to a new file beside it, is flushed to the disk, and only then is
// the new file renamed over path. A reader sees the old file or the new one,
// never a part; a failure at any step (a full disk, a quota, no permission)
// leaves the old file as it was, removes the new one and names path with the
// system's reason. A file already there keeps its permissions, and a symbolic
// link at path is followed, so the file it points to is replaced.
//
// The new file is named ".<name>.<random>.imagoreel-partial" and is held
// locked while it is written: such files beside path that nobody holds (left
// by a save that was killed before its rename) are removed on the way.
base::Result<void> ReplaceFile(const QString& path, QByteArrayView data);

}  // namespace platform
