/*
 * Reserves an output name by creating it as a new empty file, moving to numbered variants while
 * the name is taken. It also makes the destination folders, leaving every failure except a
 * blocking file to the reservation.
 */
#include "convert/outputfile.h"

#include <QDir>
#include <QFileInfo>

#include "platform/filewriting.h"

using namespace Qt::StringLiterals;

base::Result<QString> ReserveOutputFile(const QString& path) {
    if (path.contains(QChar(0))) return base::Failure{u"Illegal characters in path."_s, {}, path};

    // Splits at the last slash and the name's last dot: "/v/show.mp4" gives "/v/", "show" and
    // ".mp4". "/v/show" has no extension, so its next try is "/v/show (2)".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);

    QString candidate = path;
    // No bound: it ends only when a name is created or creation fails for another reason.
    for (int n = 2;; ++n) {
        const base::Result<bool> created = platform::CreateNewFile(candidate);
        if (!created) {
            base::Failure failure = created.Error();
            failure.message = u"The file could not be created!"_s;
            return failure;
        }
        if (*created) return candidate;
        candidate = folder + base + u" ("_s + QString::number(n) + u')' + extension;
    }
}

base::Result<void> MakeDestinationFolder(const QString& folder) {
    if (QDir().mkpath(folder)) return base::Done();
    // mkpath failed, so this climbs toward the root looking for an existing non-folder. If it
    // finds none, it reports success so the reservation states the system's reason.
    for (QFileInfo above(folder); !above.isRoot(); above.setFile(above.absolutePath())) {
        if (above.exists() && !above.isDir())
            return base::Failure{
                u"The file could not be created!"_s,
                u"The destination folder \"%1\" can't be made: \"%2\" is a file."_s.arg(
                    QDir::toNativeSeparators(folder), QDir::toNativeSeparators(above.filePath())),
                {}};
    }
    return base::Done();
}

qint64 FileSize64(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}
