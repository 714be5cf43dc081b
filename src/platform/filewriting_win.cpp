#include "platform/filewriting.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "platform/descriptorwrite.h"
#include "platform/oserror.h"
#include "platform/partialfiles.h"
#include "platform/wintext.h"

// windows.h names ReplaceFileW as ReplaceFile; ours is the one declared in
// filewriting.h, which its callers see without windows.h.
#undef ReplaceFile

namespace platform {

base::Result<bool> CreateNewFile(const QString& path) {
    // _O_EXCL with _O_CREAT fails for any existing name, a folder included.
    const int fd =
        ::_wopen(WidePath(path).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        return OsFailure(errno, path);
    }
    ::_close(fd);
    return true;
}

base::Result<void> WriteWholeFile(const QString& path, QByteArrayView data) {
    const std::wstring name = WidePath(path);
    const int fd =
        ::_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
    if (fd < 0) return OsFailure(errno, path);
    int error = WriteAll(fd, data);
    if (::_close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return base::Done();
    ::_wunlink(name.c_str());
    return OsFailure(error, path);
}

base::Result<void> ReplaceFile(const QString& path, QByteArrayView data) {
    const QFileInfo info(path);
    const QDir folder = info.dir();
    // A partial file still being written is open, and Windows deletes no
    // open file: what is removed here was left by a save that was killed.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsPartialFileOf(name, info.fileName()))
            ::DeleteFileW(WidePath(folder.filePath(name)).c_str());

    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring partial = WidePath(folder.filePath(PartialFileName(info.fileName())));
        const int fd =
            ::_wopen(partial.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return OsFailure(errno, path);
        }
        int error = WriteAll(fd, data);
        if (error == 0 && ::_commit(fd) != 0) error = errno;
        if (::_close(fd) != 0 && error == 0) error = errno;
        if (error == 0 && !::MoveFileExW(partial.c_str(), WidePath(path).c_str(),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            error = ErrnoFromWin32(::GetLastError());
        if (error == 0) return base::Done();
        ::_wunlink(partial.c_str());
        return OsFailure(error, path);
    }
    return OsFailure(EEXIST, path);
}

}  // namespace platform
