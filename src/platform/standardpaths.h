#pragma once

#include <QString>

namespace platform {

// The per-user application-data folder (the roaming one on Windows,
// ~/.local/share here), without trailing separator.
QString AppDataFolder();
// The user's desktop folder.
QString DesktopFolder();
// The folder that holds the running executable.
QString ProgramFolder();
// The per-user folder for files that live only while the user is logged in
// (XDG_RUNTIME_DIR), where the instance lock is kept.
QString RuntimeFolder();

}  // namespace platform
