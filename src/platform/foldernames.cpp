/*
 * Lists the entries of a folder, except "." and "..", that IsFolder does not count as folders,
 * reading each name with readdir and turning it into a QString without loss.
 */
#include "platform/foldernames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/filenames.h"

namespace platform {
namespace {

// Whether the entry is a folder, or a link to one.
bool IsFolder(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    // A link, or a file system that reports no type, needs fstatat, which follows links, so a
    // dangling link fails the stat and counts as a file.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info = {};
    return ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

QStringList FileNamesInFolder(const QString& folder) {
    DIR* dir = ::opendir(FileNameBytes(folder).constData());
    if (!dir) return {};
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (!IsFolder(dir, entry)) names << FileNameFromBytes(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace platform
