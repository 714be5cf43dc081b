#include "platform/folderwritable.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace platform {

bool IsFolderWritable(const QString& folder) {
    if (folder.isEmpty()) return false;  // no folder, rather than the current one
    // A name of our own that no other file can have: a probe left behind by a
    // crash, or anybody's "chk.tmp", says nothing about the folder.
    QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral("chk-XXXXXX.tmp")));
    const int fd = ::mkstemps(probe.data(), 4);
    if (fd < 0) return false;
    // Unlinking first and closing second leaves no window in which another
    // process could open the probe.
    ::unlink(probe.constData());
    ::close(fd);
    return true;
}

}  // namespace platform
