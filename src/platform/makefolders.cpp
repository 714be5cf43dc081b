/*
 * Creates a folder and its missing parents, but nothing under a home folder that does not exist.
 */
#include "platform/makefolders.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

bool MakeFolders(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QString home = QDir::cleanPath(QDir::homePath());
    // The '/' after home keeps "/home/u2" from counting as below "/home/u".
    const bool belowHome = path == home || path.startsWith(home + u'/');
    if (belowHome && !QFileInfo(home).isDir()) return QFileInfo(path).isDir();
    return QDir().mkpath(path);
}

}  // namespace platform
