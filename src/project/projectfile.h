#pragma once

#include <QString>

#include "base/result.h"
#include "project/project.h"

namespace project {

// Writes the project to path, atomically: the file is replaced only once the
// whole project is written. A failure names the file and gives the system's
// reason, and leaves the file as it was.
base::Result<void> SaveProjectFile(const QString& path, const Show& project);

// Reads the project at path (ProjectFromBytes), paths made absolute for its
// folder. Fails with a message naming the file when it can't be read, is no
// project, is damaged or is of a newer format version.
base::Result<Show> LoadProjectFile(const QString& path);

}  // namespace project
