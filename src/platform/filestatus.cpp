#include "platform/filestatus.h"

#include <sys/stat.h>

#include "platform/filenames.h"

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

}  // namespace platform
