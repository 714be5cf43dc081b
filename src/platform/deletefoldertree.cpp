#include "platform/deletefoldertree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayList>
#include <cerrno>
#include <cstring>

#include "platform/filenames.h"

namespace platform {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names in the open folder fd, without "." and "..".
QByteArrayList EntryNames(int fd) {
    QByteArrayList names;
    const int listing = ::dup(fd);
    if (listing < 0) return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    // Seen from the start, whatever an earlier listing of fd read.
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// Removes everything in the open folder fd. Each name is unlinked as it is
// (a link as a link); only what refuses because it is a folder is opened,
// without following a link, and emptied in turn.
void EmptyFolder(int fd) {
    for (const QByteArray& name : EntryNames(fd)) {
        if (::unlinkat(fd, name.constData(), 0) == 0 || (errno != EISDIR && errno != EPERM))
            continue;
        const int sub = ::openat(fd, name.constData(), kFolderFlags);
        if (sub < 0) continue;
        EmptyFolder(sub);
        ::close(sub);
        ::unlinkat(fd, name.constData(), AT_REMOVEDIR);
    }
}

}  // namespace

void DeleteFolderTree(const QString& folder) {
    const QByteArray path = FileNameBytes(folder);
    const int fd = ::open(path.constData(), kFolderFlags);
    if (fd < 0) {
        struct stat info = {};
        if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            ::unlink(path.constData());
        return;
    }
    EmptyFolder(fd);
    ::close(fd);
    ::rmdir(path.constData());
}

}  // namespace platform
