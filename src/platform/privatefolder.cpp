/*
 * Keeps an open descriptor of a folder owned by the effective user and resolves names inside it
 * relative to that descriptor, whatever later happens to its path. Open starts from a path and Sub
 * descends one level, each checking ownership once. Replace writes a hidden temporary file and
 * renames it over the target. CopyIn copies a regular file to a name that must not exist yet.
 */
#include "platform/privatefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <utility>

#include "platform/descriptorwrite.h"
#include "platform/filenames.h"
#include "platform/makefolders.h"
#include "platform/oserror.h"

namespace platform {
namespace {

// O_NOFOLLOW makes a link as the final name fail to open, and O_DIRECTORY rejects anything but a
// folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// O_EXCL with O_CREAT fails with EEXIST on any existing name, links included, so a new file is
// never an old one.
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// A name beside `name` that no one is likely to have chosen.
QByteArray TemporaryName(const QByteArray& name) {
    return '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Creates a new private file beside `name` under a name no one else has;
// its descriptor, or -1 with errno set.
int CreateTemporary(int dirFd, const QByteArray& name, QByteArray* temporary) {
    // Only EEXIST leads to another random name; 100 clashes give -1 with errno still EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = TemporaryName(name);
        const int fd = ::openat(dirFd, temporary->constData(), kNewFileFlags, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Closes fd after a write; the first error wins.
int CloseAfter(int fd, int error) {
    // An earlier write error is kept over a close error, and an EINTR from close is not reported.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) return errno;
    return error;
}

// Copies from one descriptor to the other; 0 or the system's error code.
int CopyBytes(int from, int to) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(from, chunk, sizeof chunk);
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (const int error = WriteAll(to, QByteArrayView(chunk, got)); error != 0) return error;
    }
}

}  // namespace

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

PrivateFolder::~PrivateFolder() {
    if (fd_ >= 0) ::close(fd_);
}

base::Result<PrivateFolder> PrivateFolder::OpenAt(int dirFd, const QByteArray& name, bool create,
                                                  const QString& shownName) {
    // EEXIST is accepted, so an existing folder is opened; it is then judged only by its owner,
    // not by its mode.
    if (create && ::mkdirat(dirFd, name.constData(), 0700) != 0 && errno != EEXIST)
        return OsFailure(errno, shownName);
    PrivateFolder folder(::openat(dirFd, name.constData(), kFolderFlags));
    if (!folder.IsOpen()) return OsFailure(errno, shownName);
    struct stat info = {};
    if (::fstat(folder.fd_, &info) != 0) return OsFailure(errno, shownName);
    // A folder owned by another user fails with EPERM even though it opened.
    if (info.st_uid != ::geteuid()) return OsFailure(EPERM, shownName);
    return folder;
}

base::Result<PrivateFolder> PrivateFolder::Open(const QString& path, bool create) {
    // MakeFolders' result is not checked; a missing parent shows up as mkdirat's failure.
    if (create) MakeFolders(QFileInfo(path).absolutePath());
    return OpenAt(AT_FDCWD, FileNameBytes(path), create, path);
}

base::Result<PrivateFolder> PrivateFolder::Sub(const QString& name, bool create) const {
    if (!IsOpen()) return OsFailure(EBADF, name);
    return OpenAt(fd_, FileNameBytes(name), create, name);
}

FileRead PrivateFolder::Read(const QString& name, qint64 maxBytes, QByteArray* data) const {
    return ReadRegularFileAt(fd_, FileNameBytes(name), O_NOFOLLOW, maxBytes, data);
}

base::Result<void> PrivateFolder::Replace(const QString& name, QByteArrayView data) const {
    const QByteArray target = FileNameBytes(name);
    QByteArray temporary;
    const int fd = CreateTemporary(fd_, target, &temporary);
    if (fd < 0) return OsFailure(errno, name);
    int error = CloseAfter(fd, WriteAll(fd, data));
    // renameat replaces the target in one step, so a reader sees either the old content or the
    // new.
    if (error == 0 && ::renameat(fd_, temporary.constData(), fd_, target.constData()) != 0)
        error = errno;
    if (error == 0) return base::Done();
    ::unlinkat(fd_, temporary.constData(), 0);
    return OsFailure(error, name);
}

base::Result<bool> PrivateFolder::CopyIn(const QString& source, const QString& name) const {
    // O_NONBLOCK keeps the open from waiting on a named pipe; the file type is checked right
    // after.
    const int from =
        ::open(FileNameBytes(source).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (from < 0) {
        // A missing source is not an error: the result is false and nothing is created.
        if (errno == ENOENT) return false;
        return OsFailure(errno, name);
    }
    struct stat info = {};
    const int unusable = ::fstat(from, &info) != 0 ? errno
                         : S_ISREG(info.st_mode)   ? 0
                         : S_ISDIR(info.st_mode)   ? EISDIR
                                                   : EINVAL;
    if (unusable != 0) {
        ::close(from);
        return OsFailure(unusable, name);
    }
    const QByteArray target = FileNameBytes(name);
    const int to = ::openat(fd_, target.constData(), kNewFileFlags, 0600);
    if (to < 0) {
        const int code = errno;
        ::close(from);
        return OsFailure(code, name);
    }
    int error = CopyBytes(from, to);
    // The copy takes the source's permission bits plus owner write: a 0444 source gives 0644.
    if (error == 0 && ::fchmod(to, (info.st_mode & 0777) | S_IWUSR) != 0) error = errno;
    error = CloseAfter(to, error);
    ::close(from);
    if (error == 0) return true;
    ::unlinkat(fd_, target.constData(), 0);
    return OsFailure(error, name);
}

}  // namespace platform
