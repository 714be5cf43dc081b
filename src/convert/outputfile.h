#pragma once

#include <QString>

// An output name that a conversion holds: created as a new empty file, so no
// other conversion, of this instance or another, can choose it meanwhile.
struct ReservedOutput {
    QString path;   // the name tried last; the reserved file when error is 0
    int error = 0;  // the system's error code when no file could be created
};

// Reserves path, or when anything has that name (a file, a folder, a symbolic
// link, dangling or not) the first free one of "<folder>/<base> (2)<ext>",
// "<base> (3)<ext>", … by creating it atomically. Only the given path and the
// " (n)" forms of it are tried. Stops at the first failure other than a taken
// name (a missing or unwritable folder). Throws std::invalid_argument for a
// path holding a character that no path may contain (NUL here).
ReservedOutput ReserveOutputFile(const QString& path);

// Size in bytes of the file at path, or -1 when there is no such file.
qint64 FileSize64(const QString& path);
