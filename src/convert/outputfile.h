#pragma once

#include <QString>

// Returns path when no file exists there, else the first of
// "<folder>/<base> (2)<ext>", "<base> (3)<ext>", … that names no file. A
// folder of that name does not count. Throws std::invalid_argument for a path
// holding a character that no path may contain (NUL here).
QString FindFilenameThatDoesNotExist(const QString& path);

// Size in bytes of the file at path, or -1 when there is no such file.
qint64 FileSize64(const QString& path);
