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

}  // namespace testsupport
