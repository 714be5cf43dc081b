#include "platform/folderwritable.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace platform {

bool IsFolderWritable(const QString& folder) {
    if (folder.isEmpty()) return false;  // no folder, rather than the current one
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral("chk.tmp")));
    const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Unlinking first and closing second leaves no window in which another
    // process could open the probe.
    ::unlink(probe.constData());
    ::close(fd);
    return true;
}

}  // namespace platform
