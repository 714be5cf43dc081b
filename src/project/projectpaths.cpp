#include "project/projectpaths.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace project {

namespace {

// Qt takes a path that starts with ':' for one of the program's built-in
// resources and so for an absolute one. In a project it can only be the name
// of a file in the project's folder.
bool NamesAResource(const QString& path) {
    return path.startsWith(u':');
}

}  // namespace

QString StoredPath(const QString& path, const QString& projectFolder) {
    if (path.isEmpty()) return path;
    const QString absolute = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString relative = QDir(projectFolder).relativeFilePath(absolute);
    // Another drive, or a file beside or above the project's folder.
    if ((QDir::isAbsolutePath(relative) && !NamesAResource(relative)) || relative == u".."_s ||
        relative.startsWith(u"../"_s))
        return absolute;
    return relative;
}

QString ResolvedPath(const QString& stored, const QString& projectFolder) {
    if (stored.isEmpty()) return stored;
    QString path = QDir::fromNativeSeparators(stored);
    if (NamesAResource(path)) path.prepend(u"./"_s);
    return QDir::cleanPath(QDir(projectFolder).absoluteFilePath(path));
}

}  // namespace project
