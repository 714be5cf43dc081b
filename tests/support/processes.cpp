/*
 * Reads /proc to see which processes a test left behind. IsRunning checks one process's state, and
 * Descendants walks the children lists of every thread recursively. WaitForEncoder and
 * StillRunning poll those two every 50 ms until their condition holds or a time bound passes.
 */
#include "support/processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace testsupport {

bool IsRunning(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself hold ')' or spaces, so the last ')' is taken; the
    // state letter sits two bytes after it.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

QList<qint64> Descendants(qint64 pid) {
    QList<qint64> found;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    // Children are listed per thread, so every task folder is read to find a child that any thread
    // started.
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("%1/%2/children").arg(tasks, task));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& id : children.readAll().split(' ')) {
            if (id.trimmed().isEmpty()) continue;
            const qint64 child = id.trimmed().toLongLong();
            // Depth first: each child comes before its own descendants.
            found << child << Descendants(child);
        }
    }
    return found;
}

QList<qint64> WaitForEncoder(qint64 pid, qsizetype count, const QString& file) {
    QList<qint64> started;
    QElapsedTimer waited;
    waited.start();
    while ((started.size() < count || QFileInfo(file).size() <= 0) && waited.elapsed() < 60000) {
        QThread::msleep(50);
        started = Descendants(pid);
    }
    return started;
}

QList<qint64> StillRunning(const QList<qint64>& pids) {
    const auto running = [&] {
        QList<qint64> alive;
        for (const qint64 pid : pids)
            if (IsRunning(pid)) alive << pid;
        return alive;
    };
    QElapsedTimer waited;
    waited.start();
    while (!running().isEmpty() && waited.elapsed() < 10000) QThread::msleep(50);
    return running();
}

}  // namespace testsupport
