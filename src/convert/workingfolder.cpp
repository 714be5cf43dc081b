#include "convert/workingfolder.h"

#include "convert/deletefoldertree.h"
#include "platform/encoderprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kFontFileName = u"font.ttf"_s;

// Opens and exclusively locks a lock file without waiting; -1 when another
// process (or another conversion of this one) holds it or it can't be opened.
int TryLock(const QString& lockPath) {
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CopyReplacing(const QString& source, const QString& destination) {
    QFile::remove(destination);
    // QFile::copy copies a symbolic link's target content.
    if (QFile::copy(source, destination)) {
        QFile::setPermissions(destination, QFileInfo(source).permissions() | QFile::WriteOwner);
    }
}

}  // namespace

WorkingFolder::WorkingFolder(QString path, MissingFile missing, int lockFd,
                             QString lockFileToRemove)
    : path_(std::move(path)),
      missing_(missing),
      lockFd_(lockFd),
      lockFileToRemove_(std::move(lockFileToRemove)) {}

WorkingFolder::WorkingFolder(WorkingFolder&& other) noexcept
    : path_(std::move(other.path_)),
      missing_(other.missing_),
      lockFd_(std::exchange(other.lockFd_, -1)),
      lockFileToRemove_(std::move(other.lockFileToRemove_)) {}

WorkingFolder::~WorkingFolder() {
    if (lockFd_ < 0) return;
    // Removed while still locked, so nobody else can be holding it.
    if (!lockFileToRemove_.isEmpty()) QFile::remove(lockFileToRemove_);
    ::close(lockFd_);
}

WorkingFolder PrepareWorkingFolder(const QString& programFolder, const QString& appDataFolder,
                                   const QString& company, const QString& product) {
    const QString base = QDir(QDir(appDataFolder).filePath(company)).filePath(product);
    QDir().mkpath(base);

    QString name = u"temp"_s;
    int lockFd = TryLock(QDir(base).filePath(name + u".lock"_s));
    QString lockFileToRemove;
    if (lockFd < 0 && QFile::exists(QDir(base).filePath(name + u".lock"_s))) {
        // Another conversion holds "temp": take a folder of our own. More
        // than one conversion of this process at once gets numbered names.
        const QString own = u"temp-%1"_s.arg(QCoreApplication::applicationPid());
        for (int n = 1; lockFd < 0 && n <= 100; ++n) {
            name = n == 1 ? own : u"%1-%2"_s.arg(own).arg(n);
            lockFileToRemove = QDir(base).filePath(name + u".lock"_s);
            lockFd = TryLock(lockFileToRemove);
        }
        if (lockFd < 0) lockFileToRemove.clear();
    }

    const QString path = QDir(base).filePath(name);
    DeleteFolderTree(path);
    QDir().mkdir(path);
    const QString encoder = QDir(path).filePath(platform::EncoderProgramName());
    const QString font = QDir(path).filePath(kFontFileName);
    CopyReplacing(QDir(programFolder).filePath(platform::EncoderProgramName()), encoder);
    CopyReplacing(QDir(programFolder).filePath(kFontFileName), font);

    MissingFile missing = MissingFile::None;
    if (!QFileInfo(encoder).isFile()) {
        missing = MissingFile::Encoder;
    } else if (!QFileInfo(font).isFile()) {
        missing = MissingFile::Font;
    }
    return WorkingFolder(path, missing, lockFd, lockFileToRemove);
}
