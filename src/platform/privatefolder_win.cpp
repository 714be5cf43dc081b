/*
 * Implements PrivateFolder on Windows, where a folder is held by its checked absolute path rather
 * than a descriptor. Open and Sub create the folder if asked, then accept it only when its
 * attributes show a real folder and no reparse point. The file methods build each path from path_:
 * Replace writes an unshared temporary and moves it over the target, and CopyIn streams a disk
 * file into a file that CREATE_NEW made new. Win32 codes become errno values.
 */
#include "platform/privatefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <utility>

#include "platform/makefolders.h"
#include "platform/oserror.h"
#include "platform/wintext.h"

namespace platform {
namespace {

// The folder's attributes: a real folder, not a link or junction in its place.
int CheckFolder(const std::wstring& path) {
    // A name that can't be queried gives its Win32 reason as an errno value. A junction carries
    // both the folder and reparse bits, so it passes the folder test and is refused by the next
    // one as ELOOP.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoFromWin32(::GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return ELOOP;
    return 0;
}

// Whether the name is a link or junction (which Read refuses).
bool IsLink(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A name that can't be queried counts as no link, so a missing file is left for
    // ReadRegularFile to report.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Creates a new file that no one else shares; CREATE_NEW never opens what is
// there, a link included.
OwnedHandle CreateNew(const std::wstring& path) {
    return OwnedHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Writes all of data; 0 or the errno value of the failure.
int WriteAllTo(HANDLE file, const char* data, qint64 size) {
    while (size > 0) {
        DWORD written = 0;
        // Each call writes at most 1 << 20 bytes, so the size fits a DWORD: 3 MiB takes three full
        // calls, and a short write continues where it stopped.
        const DWORD chunk = DWORD(qMin<qint64>(size, 1 << 20));
        if (!::WriteFile(file, data, chunk, &written, nullptr))
            return ErrnoFromWin32(::GetLastError());
        data += written;
        size -= written;
    }
    return 0;
}

}  // namespace

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : path_(std::exchange(other.path_, QString())) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    if (this != &other) path_ = std::exchange(other.path_, QString());
    return *this;
}

PrivateFolder::~PrivateFolder() = default;

base::Result<PrivateFolder> PrivateFolder::Open(const QString& path, bool create) {
    // A relative path is resolved here, so the stored path still holds if the current folder
    // changes later.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (create) MakeFolders(QFileInfo(absolute).absolutePath());
    const std::wstring wide = WidePath(absolute);
    // A folder that already exists is accepted here and judged by CheckFolder like a new one.
    if (create && !::CreateDirectoryW(wide.c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
        return OsFailure(ErrnoFromWin32(::GetLastError()), path);
    if (const int error = CheckFolder(wide); error != 0) return OsFailure(error, path);
    return PrivateFolder(absolute);
}

base::Result<PrivateFolder> PrivateFolder::Sub(const QString& name, bool create) const {
    if (!IsOpen()) return OsFailure(EBADF, name);
    const QString path = QDir(path_).filePath(name);
    const std::wstring wide = WidePath(path);
    if (create && !::CreateDirectoryW(wide.c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
        return OsFailure(ErrnoFromWin32(::GetLastError()), name);
    if (const int error = CheckFolder(wide); error != 0) return OsFailure(error, name);
    return PrivateFolder(path);
}

FileRead PrivateFolder::Read(const QString& name, qint64 maxBytes, QByteArray* data) const {
    const QString path = QDir(path_).filePath(name);
    if (IsLink(WidePath(path))) return {FileReadStatus::Failed, OsError(ELOOP).Text()};
    return ReadRegularFile(path, maxBytes, data);
}

base::Result<void> PrivateFolder::Replace(const QString& name, QByteArrayView data) const {
    const QString target = QDir(path_).filePath(name);
    // Each attempt uses a new random name of the form .name.<base-36 number>. Only a name that is
    // already taken leads to another try, and 100 taken names in a row end in EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString temporary = QDir(path_).filePath(
            u'.' + name + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36));
        const std::wstring wideTemporary = WidePath(temporary);
        OwnedHandle file = CreateNew(wideTemporary);
        if (!file.Valid()) {
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            return OsFailure(ErrnoFromWin32(::GetLastError()), name);
        }
        int error = WriteAllTo(file.Get(), data.data(), data.size());
        // The handle was opened with no sharing, so it is closed before the move renames the file.
        // The temporary is deleted when writing or moving failed.
        file.Reset();
        // Replaces the name itself, a link there included, in one step.
        if (error == 0 && !::MoveFileExW(wideTemporary.c_str(), WidePath(target).c_str(),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            error = ErrnoFromWin32(::GetLastError());
        if (error == 0) return base::Done();
        ::DeleteFileW(wideTemporary.c_str());
        return OsFailure(error, name);
    }
    return OsFailure(EEXIST, name);
}

base::Result<bool> PrivateFolder::CopyIn(const QString& source, const QString& name) const {
    // Backup semantics lets a folder be opened too, so it is reported below as EISDIR instead of a
    // denied access.
    OwnedHandle from(::CreateFileW(WidePath(source).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!from.Valid()) {
        const DWORD code = ::GetLastError();
        // Nothing at the source, or a link whose target is gone, is not a failure: the caller gets
        // false.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
        return OsFailure(ErrnoFromWin32(code), name);
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(from.Get(), &info))
        return OsFailure(ErrnoFromWin32(::GetLastError()), name);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return OsFailure(EISDIR, name);
    // A pipe, console or other non-disk handle is refused before the target is made.
    if (::GetFileType(from.Get()) != FILE_TYPE_DISK) return OsFailure(EINVAL, name);
    const std::wstring target = WidePath(QDir(path_).filePath(name));
    OwnedHandle to = CreateNew(target);
    if (!to.Valid()) return OsFailure(ErrnoFromWin32(::GetLastError()), name);
    int error = 0;
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(from.Get(), chunk, sizeof chunk, &got, nullptr)) {
            error = ErrnoFromWin32(::GetLastError());
            break;
        }
        if (got == 0) break;
        if ((error = WriteAllTo(to.Get(), chunk, got)) != 0) break;
    }
    // The target is closed before a failed copy is deleted, so no partial file stays under `name`.
    to.Reset();
    if (error == 0) return true;
    ::DeleteFileW(target.c_str());
    return OsFailure(error, name);
}

}  // namespace platform
