#include "platform/filestatus.h"

#include <sys/stat.h>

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

}  // namespace platform
