#pragma once

#include <QString>

namespace platform {

// Makes folder and the folders above it that are missing, as "mkdir -p"
// does, except the user's home folder: when that is missing (a system
// account's HOME=/nonexistent), nothing is made below it, and no home folder
// appears where there was none. True when the folder exists afterwards.
bool MakeFolders(const QString& folder);

}  // namespace platform
