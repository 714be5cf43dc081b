#include "platform/instancelock.h"

#include <QDir>

namespace platform {

// Never waits: start-up must not hang behind whoever holds the lock
// exclusively.
InstanceLock::InstanceLock(const QString& folder, const QString& name)
    : lock_(QDir(folder).filePath(name + QStringLiteral(".lock")), FileLock::Mode::Shared, 0644) {}

}  // namespace platform
