#pragma once

#include <QString>

#include "base/result.h"

// Reserves an output name for a conversion by creating it as a new empty
// file, so no other conversion, of this instance or another, can choose it
// meanwhile: path, or when anything has that name (a file, a folder, a
// symbolic link, dangling or not) the first free one of
// "<folder>/<base> (2)<ext>", "<base> (3)<ext>", … Only the given path and
// the " (n)" forms of it are tried. Returns the reserved path.
//
// Stops at the first failure other than a taken name (a missing or
// unwritable folder): "The file could not be created!" with the system's
// reason, naming the path tried last. A path holding a character that no
// path may contain (NUL here) fails with "Illegal characters in path." and
// no reason.
base::Result<QString> ReserveOutputFile(const QString& path);

// Makes the destination folder and the folders above it that are missing.
// Where a file stands in its way, that is said in plain words (the system
// would only say "Not a directory" of the video's name): "The file could not
// be created!" with the reason naming both and no item. Any other failure is
// left to ReserveOutputFile, which tells it with the system's reason.
base::Result<void> MakeDestinationFolder(const QString& folder);

// Size in bytes of the file at path, or -1 when there is no such file.
qint64 FileSize64(const QString& path);
