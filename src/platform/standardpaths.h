#pragma once

#include <QString>

#include "base/result.h"

namespace platform {

// The per-user application-data folder (the roaming one on Windows,
// ~/.local/share here), without trailing separator.
QString AppDataFolder();
// The user's desktop folder.
QString DesktopFolder();
// The folder that holds the running executable.
QString ProgramFolder();
// Whether folder is one of the system's own program folders, which belong to
// the package manager or the administrator and hold no user's files however
// writable they are (to root, say): below /usr or /opt. None on Windows.
bool IsSystemProgramFolder(const QString& folder);
// The current folder, or the system's reason why it can't be read (it was
// removed, say), in which case a relative path names nothing. Unlike
// QDir::currentPath(), which then answers with an empty path that Qt takes
// for the root folder.
base::Result<QString> CurrentFolder();
// The per-user folder for files that live only while the user is logged in
// (XDG_RUNTIME_DIR), where the instance lock is kept.
QString RuntimeFolder();

}  // namespace platform
