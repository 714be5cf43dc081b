#include "platform/filestatus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filenames.h"
#include "platform/oserror.h"

namespace platform {

FileStatus StatusOf(const QString& path) {
    struct stat info = {};
    if (::stat(FileNameBytes(path).constData(), &info) != 0) return {};
    return {.exists = true,
            .isFolder = S_ISDIR(info.st_mode),
            .isRegular = S_ISREG(info.st_mode),
            .size = qint64(info.st_size),
            .modifiedSecs = qint64(info.st_mtim.tv_sec)};
}

// The system answers for a noexec mount as it would for execve: EACCES.
base::Result<void> MayRun(const QString& path) {
    if (::access(FileNameBytes(path).constData(), X_OK) != 0) return OsFailure(errno, path);
    return base::Done();
}

}  // namespace platform
