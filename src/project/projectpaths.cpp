#include "project/projectpaths.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace project {

QString StoredPath(const QString& path, const QString& projectFolder) {
    if (path.isEmpty()) return path;
    const QString absolute = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString relative = QDir(projectFolder).relativeFilePath(absolute);
    // Another drive, or a file beside or above the project's folder.
    if (QDir::isAbsolutePath(relative) || relative == u".."_s || relative.startsWith(u"../"_s))
        return absolute;
    return relative;
}

QString ResolvedPath(const QString& stored, const QString& projectFolder) {
    if (stored.isEmpty()) return stored;
    return QDir::cleanPath(
        QDir(projectFolder).absoluteFilePath(QDir::fromNativeSeparators(stored)));
}

}  // namespace project
