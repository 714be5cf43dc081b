#pragma once

#include <QString>

namespace platform {

// An advisory lock on a file, taken without waiting and held for as long as
// the object lives (or until Release). The file is created when missing. Any
// number of processes may hold a shared lock at once; an exclusive lock
// excludes every other holder, other locks of this process included.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    // Not held when the file can't be opened or someone else's lock is in the
    // way. A lock file that is removed or replaced while the lock is taken is
    // not held either, so a file its owner removes under its lock can never
    // be held by two processes at once.
    FileLock(const QString& path, Mode mode, int permissions = 0600);
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool IsHeld() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

}  // namespace platform
