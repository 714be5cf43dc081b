#include "platform/filewriting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>

#include "platform/descriptorwrite.h"
#include "platform/filenames.h"
#include "platform/oserror.h"
#include "platform/partialfiles.h"

namespace platform {
namespace {

// The file a save at path replaces: path itself, or the file a symbolic link
// there leads to (which may not exist yet).
QByteArray SaveTarget(QByteArray path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info = {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || size_t(length) >= sizeof target) return path;
        const QByteArray link(target, length);
        const qsizetype slash = path.lastIndexOf('/');
        path = link.startsWith('/') || slash < 0 ? link : path.left(slash + 1) + link;
    }
    return path;
}

// Whether fd still is the file called name in the folder dirFd.
bool StillNamed(int dirFd, const QByteArray& name, int fd) {
    struct stat byName = {}, byDescriptor = {};
    return ::fstatat(dirFd, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &byDescriptor) == 0 && byName.st_dev == byDescriptor.st_dev &&
           byName.st_ino == byDescriptor.st_ino;
}

// Removes the partial files of earlier saves of name that nobody holds
// locked: their save was killed before it could rename or remove them.
void RemoveAbandonedPartials(int dirFd, const QByteArray& name) {
    const int listFd = ::dup(dirFd);
    DIR* folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!folder) {
        if (listFd >= 0) ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray candidate(entry->d_name);
        if (!IsPartialFileOf(FileNameFromBytes(candidate), FileNameFromBytes(name))) continue;
        const int fd = ::openat(dirFd, candidate.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(dirFd, candidate, fd))
            ::unlinkat(dirFd, candidate.constData(), 0);
        ::close(fd);
    }
    ::closedir(folder);
}

// Creates a new partial file for a save of name, held locked for as long as
// it is open; its descriptor, or -1 with errno set. A partial file that a
// cleaner of another save removed before the lock was taken is given up for
// a new one.
int CreatePartial(int dirFd, const QByteArray& name, mode_t mode, QByteArray* partial) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *partial = FileNameBytes(PartialFileName(FileNameFromBytes(name)));
        const int fd =
            ::openat(dirFd, partial->constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A file system without locks leaves the file unlocked, and cleaners
        // there remove nothing.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (StillNamed(dirFd, *partial, fd)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Writes data to fd and flushes it, and what it takes to read it back, to
// the disk: 0, or the system's error.
int WriteDurably(int fd, QByteArrayView data) {
    if (const int error = WriteAll(fd, data); error != 0) return error;
    if (::fdatasync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
    return 0;
}

}  // namespace

base::Result<bool> CreateNewFile(const QString& path) {
    // O_EXCL with O_CREAT never follows a symbolic link at the last
    // component, so a link counts as a taken name too.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        return OsFailure(errno, path);
    }
    ::close(fd);
    return true;
}

base::Result<void> WriteWholeFile(const QString& path, QByteArrayView data) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return OsFailure(errno, path);
    int error = WriteAll(fd, data);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0) return base::Done();
    ::unlink(name.constData());
    return OsFailure(error, path);
}

base::Result<void> ReplaceFile(const QString& path, QByteArrayView data) {
    const QByteArray target = SaveTarget(FileNameBytes(path));
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.left(slash);
    const QByteArray name = target.mid(slash + 1);
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return OsFailure(errno, path);
    RemoveAbandonedPartials(dirFd, name);

    struct stat existing = {};
    const bool exists = ::fstatat(dirFd, name.constData(), &existing, 0) == 0;
    QByteArray partial;
    const int fd = CreatePartial(dirFd, name, exists ? 0600 : 0666, &partial);
    if (fd < 0) {
        const int error = errno;
        ::close(dirFd);
        return OsFailure(error, path);
    }
    int error = 0;
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
    if (error == 0) error = WriteDurably(fd, data);
    // Renamed while still locked, so no cleaner can take it first; the data
    // is on the disk by now, so closing has nothing left to fail on.
    if (error == 0 && ::renameat(dirFd, partial.constData(), dirFd, name.constData()) != 0)
        error = errno;
    if (error != 0) ::unlinkat(dirFd, partial.constData(), 0);
    ::close(fd);
    ::close(dirFd);
    if (error != 0) return OsFailure(error, path);
    return base::Done();
}

}  // namespace platform
