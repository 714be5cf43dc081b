#include "support/processes.h"

#include <QDir>
#include <QFile>

namespace testsupport {

bool IsRunning(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

QList<qint64> Descendants(qint64 pid) {
    QList<qint64> found;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("%1/%2/children").arg(tasks, task));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& id : children.readAll().split(' ')) {
            if (id.trimmed().isEmpty()) continue;
            const qint64 child = id.trimmed().toLongLong();
            found << child << Descendants(child);
        }
    }
    return found;
}

}  // namespace testsupport
