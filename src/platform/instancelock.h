#pragma once

#include <QString>

#include "platform/filelock.h"

namespace platform {

// Marks this process as a running instance of the program for as long as the
// object lives: a shared lock on "<name>.lock" in `folder`. Any number of
// instances hold it at the same time, so a second instance starts normally;
// another program (an installer, say) can tell that instances are running
// when it can't take the file's lock exclusively. Failing to create or lock
// the file is not an error: the instance simply runs unmarked.
// On Windows the mark is the named mutex `name` (not initially owned, its
// handle kept for the object's life); `folder` is not used there.
class InstanceLock {
public:
    InstanceLock(const QString& folder, const QString& name);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
#ifdef _WIN32
    ~InstanceLock();
    bool IsHeld() const {
        return mutex_ != nullptr;
    }

private:
    void* mutex_ = nullptr;
#else
    bool IsHeld() const {
        return lock_.IsHeld();
    }

private:
    FileLock lock_;
#endif
};

}  // namespace platform
