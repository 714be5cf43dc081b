#include "platform/instancelock.h"

#include "platform/wintext.h"

namespace platform {

// Whether the mutex existed already is not asked: further instances start
// normally, and an installer can still tell that one is running.
InstanceLock::InstanceLock(const QString& /*folder*/, const QString& name)
    : mutex_(::CreateMutexW(nullptr, FALSE, Wide(name).c_str())) {}

InstanceLock::~InstanceLock() {
    if (mutex_) ::CloseHandle(mutex_);
}

}  // namespace platform
