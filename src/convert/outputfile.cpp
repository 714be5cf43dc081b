#include "convert/outputfile.h"

#include <QFileInfo>
#include <cerrno>
#include <stdexcept>

#include "platform/filewriting.h"

ReservedOutput ReserveOutputFile(const QString& path) {
    if (path.contains(QChar(0))) throw std::invalid_argument("Illegal characters in path.");

    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);

    ReservedOutput reserved{path, platform::CreateNewFile(path)};
    for (int n = 2; reserved.error == EEXIST; ++n) {
        reserved.path = folder + base + QStringLiteral(" (") + QString::number(n) +
                        QLatin1Char(')') + extension;
        reserved.error = platform::CreateNewFile(reserved.path);
    }
    return reserved;
}

qint64 FileSize64(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}
