#include "platform/filewriting.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "platform/descriptorwrite.h"
#include "platform/oserror.h"

namespace platform {

base::Result<bool> CreateNewFile(const QString& path) {
    // O_EXCL with O_CREAT never follows a symbolic link at the last
    // component, so a link counts as a taken name too.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        return OsFailure(errno, path);
    }
    ::close(fd);
    return true;
}

base::Result<void> WriteWholeFile(const QString& path, QByteArrayView data) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return OsFailure(errno, path);
    int error = WriteAll(fd, data);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0) return base::Done();
    ::unlink(name.constData());
    return OsFailure(error, path);
}

}  // namespace platform
