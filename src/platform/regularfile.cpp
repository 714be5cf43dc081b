#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>

#include "platform/filenames.h"
#include "platform/oserror.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {

FileRead SystemFailure(int code) {
    return {FileReadStatus::Failed, OsError(code).Text()};
}

QString KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return u"a named pipe"_s;
    if (S_ISCHR(mode)) return u"a character device"_s;
    if (S_ISBLK(mode)) return u"a block device"_s;
    if (S_ISSOCK(mode)) return u"a socket"_s;
    if (S_ISDIR(mode)) return u"a folder"_s;
    return u"not a regular file"_s;
}

// Reads from fd until its end, refusing more than maxBytes.
FileRead ReadAll(int fd, qint64 expected, qint64 maxBytes, QByteArray* data) {
    QByteArray bytes;
    bytes.reserve(qsizetype(expected));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return SystemFailure(errno);
        }
        // A file that grows while it is read is still held to the limit.
        if (bytes.size() + got > maxBytes) return {FileReadStatus::TooLarge, {}};
        bytes.append(chunk, got);
    }
    *data = std::move(bytes);
    return {FileReadStatus::Read, {}};
}

// Opens name in dirFd without blocking (a named pipe would wait for a
// writer) and checks on the descriptor that it is a regular file; the
// descriptor, or -1 with the result that says why.
int OpenRegularFile(int dirFd, const QByteArray& name, int openFlags, FileRead* refused,
                    struct stat* info) {
    const int fd =
        ::openat(dirFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | openFlags);
    if (fd < 0) {
        *refused = SystemFailure(errno);
        return -1;
    }
    if (::fstat(fd, info) != 0) {
        *refused = SystemFailure(errno);
    } else if (!S_ISREG(info->st_mode)) {
        *refused = {FileReadStatus::NotRegular, KindOf(info->st_mode)};
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data) {
    return ReadRegularFileAt(AT_FDCWD, FileNameBytes(path), 0, maxBytes, data);
}

FileRead ReadRegularFileAt(int dirFd, const QByteArray& name, int openFlags, qint64 maxBytes,
                           QByteArray* data) {
    FileRead result;
    struct stat info = {};
    const int fd = OpenRegularFile(dirFd, name, openFlags, &result, &info);
    if (fd < 0) return result;
    if (info.st_size > maxBytes)
        result = {FileReadStatus::TooLarge, {}};
    else
        result = ReadAll(fd, info.st_size, maxBytes, data);
    ::close(fd);
    return result;
}

FileRead ReadRegularFileInPieces(const QString& path,
                                 const std::function<bool(QByteArrayView piece)>& take) {
    FileRead result;
    struct stat info = {};
    const int fd = OpenRegularFile(AT_FDCWD, FileNameBytes(path), 0, &result, &info);
    if (fd < 0) return result;
    result = {FileReadStatus::Read, {}};
    char piece[kFilePieceBytes];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) result = SystemFailure(errno);
        if (got <= 0 || !take(QByteArrayView(piece, got))) break;
    }
    ::close(fd);
    return result;
}

}  // namespace platform
