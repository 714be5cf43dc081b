#pragma once

#include <QString>

namespace project {

// A project stores a file's path relative to the project file's folder when
// the file lies in that folder or below it, so that a folder of photos moved
// or shared with its project still finds them; any other path is stored
// absolute. Both always with "/" between the names. An empty path stays
// empty.
QString StoredPath(const QString& path, const QString& projectFolder);

// The absolute path that a stored path stands for.
QString ResolvedPath(const QString& stored, const QString& projectFolder);

}  // namespace project
