#include "platform/regularfile.h"

#include <QtGlobal>

#include "platform/oserror.h"
#include "platform/wintext.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {

FileRead SystemFailure(DWORD code) {
    return {FileReadStatus::Failed, OsError(ErrnoFromWin32(code)).Text()};
}

// Opens path for reading with others allowed to read and write beside us and
// checks on that handle that it is a regular file, so what is read is what
// was checked; a folder can't be opened this way at all. The handle, or an
// invalid one with the result that says why.
OwnedHandle OpenRegularFile(const QString& path, FileRead* refused, qint64* size) {
    OwnedHandle file(::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid()) {
        *refused = SystemFailure(::GetLastError());
        return file;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(file.Get(), &info))
        *refused = SystemFailure(::GetLastError());
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        *refused = {FileReadStatus::NotRegular, u"a folder"_s};
    else if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        *refused = {FileReadStatus::NotRegular, u"not a regular file"_s};
    else {
        *size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        return file;
    }
    return OwnedHandle();
}

}  // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data) {
    FileRead refused;
    qint64 expected = 0;
    const OwnedHandle file = OpenRegularFile(path, &refused, &expected);
    if (!file.Valid()) return refused;
    if (expected > maxBytes) return {FileReadStatus::TooLarge, {}};
    QByteArray bytes;
    bytes.reserve(qsizetype(expected));
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr))
            return SystemFailure(::GetLastError());
        if (got == 0) break;
        // A file that grows while it is read is still held to the limit.
        if (bytes.size() + got > maxBytes) return {FileReadStatus::TooLarge, {}};
        bytes.append(chunk, got);
    }
    *data = std::move(bytes);
    return {FileReadStatus::Read, {}};
}

FileRead ReadRegularFileInPieces(const QString& path,
                                 const std::function<bool(QByteArrayView piece)>& take) {
    FileRead refused;
    qint64 size = 0;
    const OwnedHandle file = OpenRegularFile(path, &refused, &size);
    if (!file.Valid()) return refused;
    char piece[kFilePieceBytes];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), piece, sizeof piece, &got, nullptr))
            return SystemFailure(::GetLastError());
        if (got == 0 || !take(QByteArrayView(piece, got))) break;
    }
    return {FileReadStatus::Read, {}};
}

}  // namespace platform
