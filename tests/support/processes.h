#pragma once

#include <QList>
#include <QtGlobal>

// Processes seen through /proc, for tests that check what runs on.
namespace testsupport {

// True while the process exists and has not ended (a zombie waiting to be
// reaped counts as ended).
bool IsRunning(qint64 pid);

// Every process below pid, children before their own children.
QList<qint64> Descendants(qint64 pid);

// Waits until pid has `count` descendants and `file` holds data (a
// conversion's encoder is writing it), for at most a minute; answers the
// descendants.
QList<qint64> WaitForEncoder(qint64 pid, qsizetype count, const QString& file);

// Those of `pids` that still run after waiting up to ten seconds for them.
QList<qint64> StillRunning(const QList<qint64>& pids);

}  // namespace testsupport
