/*
 * Reads regular files on POSIX through a descriptor. Each entry point opens the name relative to a
 * folder descriptor (AT_FDCWD for a plain path) and checks the opened descriptor with fstat. Only
 * then does it hand the descriptor to a reader callback. ReadAll takes the whole file under a byte
 * limit, ReadHead a fixed number of leading bytes, and the piecewise reader feeds a caller's
 * function. *data is assigned only on success, so a failed read leaves the caller's buffer as it
 * was.
 */
#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <functional>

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
            // A read cut short by a signal before any data arrived is retried.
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

// Reads the first count bytes of fd, fewer at its end.
FileRead ReadHead(int fd, qint64 count, QByteArray* data) {
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemFailure(errno);
        }
        got += n;
    }
    // A count of 16 on a 10-byte file leaves 10 bytes.
    bytes.truncate(got);
    *data = std::move(bytes);
    return {FileReadStatus::Read, {}};
}

// Opens name without blocking and reads it with read once the descriptor was
// found to be a regular file.
FileRead ReadOpenedRegularFile(int dirFd, const QByteArray& name, int openFlags,
                               const std::function<FileRead(int fd, const struct stat&)>& read) {
    const int fd =
        ::openat(dirFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | openFlags);
    if (fd < 0) return SystemFailure(errno);
    struct stat info = {};
    FileRead result;
    if (::fstat(fd, &info) != 0) {
        result = SystemFailure(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result = {FileReadStatus::NotRegular, KindOf(info.st_mode)};
    } else {
        result = read(fd, info);
    }
    ::close(fd);
    return result;
}

}  // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data) {
    return ReadRegularFileAt(AT_FDCWD, FileNameBytes(path), 0, maxBytes, data);
}

FileRead ReadRegularFileHead(const QString& path, qint64 count, QByteArray* data) {
    return ReadOpenedRegularFile(AT_FDCWD, FileNameBytes(path), 0, [&](int fd, const struct stat&) {
        return ReadHead(fd, count, data);
    });
}

FileRead ReadRegularFileInPieces(const QString& path,
                                 const std::function<bool(QByteArrayView piece)>& take) {
    return ReadOpenedRegularFile(AT_FDCWD, FileNameBytes(path), 0, [&](int fd, const struct stat&) {
        char piece[kFilePieceBytes];
        for (;;) {
            const ssize_t got = ::read(fd, piece, sizeof piece);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return SystemFailure(errno);
            if (got == 0 || !take(QByteArrayView(piece, got)))
                return FileRead{FileReadStatus::Read, {}};
        }
    });
}

FileRead ReadRegularFileAt(int dirFd, const QByteArray& name, int openFlags, qint64 maxBytes,
                           QByteArray* data) {
    return ReadOpenedRegularFile(dirFd, name, openFlags, [&](int fd, const struct stat& info) {
        // The size from fstat refuses an oversized file before any byte is read, and ReadAll uses
        // it to reserve room.
        if (info.st_size > maxBytes) return FileRead{FileReadStatus::TooLarge, {}};
        return ReadAll(fd, info.st_size, maxBytes, data);
    });
}

}  // namespace platform
