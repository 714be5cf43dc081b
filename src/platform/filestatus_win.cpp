#include "platform/filestatus.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/oserror.h"
#include "platform/wintext.h"

namespace platform {

FileStatus StatusOf(const QString& path) {
    struct _stat64 info = {};
    if (::_wstat64(WidePath(path).c_str(), &info) != 0) return {};
    return {.exists = true,
            .isFolder = (info.st_mode & _S_IFMT) == _S_IFDIR,
            .isRegular = (info.st_mode & _S_IFMT) == _S_IFREG,
            .size = qint64(info.st_size),
            .modifiedSecs = qint64(info.st_mtime)};
}

// Windows has no right to run programs apart from reading the file: one
// that is there may be started.
base::Result<void> MayRun(const QString& path) {
    if (!StatusOf(path).isRegular) return OsFailure(ENOENT, path);
    return base::Done();
}

}  // namespace platform
