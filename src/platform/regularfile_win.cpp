/*
 * Windows counterpart of the regular-file readers. Each opens the path with a handle that lets
 * others read, write and delete beside it, and checks on that handle that it is a disk file and
 * not a folder. It then passes the handle and its size to a reader. The same limits apply as for
 * the POSIX readers, and reasons carry errno values converted from Win32 codes.
 */
#include "platform/regularfile.h"

#include <QtGlobal>
#include <functional>

#include "platform/oserror.h"
#include "platform/wintext.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {

FileRead SystemFailure(DWORD code) {
    return {FileReadStatus::Failed, OsError(ErrnoFromWin32(code)).Text()};
}

// Opens path for reading with others allowed to read and write beside us and
// reads it with read(handle, size); the kind of file is checked on that
// handle, so what is read is what was checked. A folder can't be opened this
// way at all.
FileRead ReadOpenedRegularFile(const QString& path,
                               const std::function<FileRead(HANDLE file, qint64 size)>& read) {
    const OwnedHandle file(::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
    if (!file.Valid()) return SystemFailure(::GetLastError());
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(file.Get(), &info)) return SystemFailure(::GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {FileReadStatus::NotRegular, u"a folder"_s};
    // Pipes, consoles and character devices are not disk files and end here.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        return {FileReadStatus::NotRegular, u"not a regular file"_s};
    // The size is joined from two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
    return read(file.Get(), (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
}

}  // namespace

FileRead ReadRegularFileHead(const QString& path, qint64 count, QByteArray* data) {
    return ReadOpenedRegularFile(path, [&](HANDLE file, qint64) -> FileRead {
        QByteArray bytes(qsizetype(count), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            DWORD n = 0;
            // The remaining count is passed as a DWORD, and a zero read means the file ended
            // before count bytes.
            if (!::ReadFile(file, bytes.data() + got, DWORD(bytes.size() - got), &n, nullptr))
                return SystemFailure(::GetLastError());
            if (n == 0) break;
            got += n;
        }
        bytes.truncate(got);
        *data = std::move(bytes);
        return {FileReadStatus::Read, {}};
    });
}

FileRead ReadRegularFileInPieces(const QString& path,
                                 const std::function<bool(QByteArrayView piece)>& take) {
    return ReadOpenedRegularFile(path, [&](HANDLE file, qint64) -> FileRead {
        char piece[kFilePieceBytes];
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(file, piece, sizeof piece, &got, nullptr))
                return SystemFailure(::GetLastError());
            // A zero read ends the file, and take answering false stops early; both end as Read.
            if (got == 0 || !take(QByteArrayView(piece, got))) return {FileReadStatus::Read, {}};
        }
    });
}

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data) {
    return ReadOpenedRegularFile(path, [&](HANDLE file, qint64 expected) -> FileRead {
        // This check uses the size seen at open. Writers share the file, so the loop below checks
        // again as the file grows.
        if (expected > maxBytes) return {FileReadStatus::TooLarge, {}};
        QByteArray bytes;
        bytes.reserve(qsizetype(expected));
        char chunk[65536];
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(file, chunk, sizeof chunk, &got, nullptr))
                return SystemFailure(::GetLastError());
            if (got == 0) break;
            // A file that grows while it is read is still held to the limit.
            if (bytes.size() + got > maxBytes) return {FileReadStatus::TooLarge, {}};
            bytes.append(chunk, got);
        }
        *data = std::move(bytes);
        return {FileReadStatus::Read, {}};
    });
}

}  // namespace platform
