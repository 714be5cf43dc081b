#include "convert/outputfile.h"

#include <QFileInfo>
#include <stdexcept>

namespace {

// A symbolic link counts as a file even when it dangles: the encoder would
// otherwise write through it to wherever it points.
bool FileExists(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() || (info.exists() && !info.isDir());
}

}  // namespace

QString FindFilenameThatDoesNotExist(const QString& path) {
    if (path.contains(QChar(0))) throw std::invalid_argument("Illegal characters in path.");

    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);

    QString candidate = path;
    for (int n = 2; FileExists(candidate); ++n)
        candidate = folder + base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') +
                    extension;
    return candidate;
}

qint64 FileSize64(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}
