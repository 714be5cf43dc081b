/*
 * Gives the user's folders on Unix from Qt's standard paths. Also checks for system program
 * folders and reads the current folder, reporting when that fails.
 */
#include "platform/standardpaths.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/filenames.h"
#include "platform/oserror.h"

namespace platform {

QString AppDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DesktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

bool IsSystemProgramFolder(const QString& folder) {
    // Cleaned and made absolute, "/usr/local/../lib" becomes "/usr/lib" and matches. "/usrdata"
    // does not match, since a match needs the exact name or a following slash.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    for (const QLatin1String system : {QLatin1String("/usr"), QLatin1String("/opt")})
        if (path == system || path.startsWith(system + u'/')) return true;
    return false;
}

base::Result<QString> CurrentFolder() {
    // getcwd with no buffer allocates one of the size needed (glibc).
    const std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    // getcwd returned null, and errno holds why; no name is attached.
    if (!path) return OsFailure(errno, {});
    return FileNameFromBytes(path.get());
}

QString RuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

}  // namespace platform
