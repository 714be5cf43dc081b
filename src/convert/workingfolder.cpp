#include "convert/workingfolder.h"

#include "platform/deletefoldertree.h"
#include "platform/encoderprogram.h"
#include "platform/filelock.h"
#include "platform/privatefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using platform::FileLock;
using platform::PrivateFolder;

namespace {

const QString kFontFileName = u"font.ttf"_s;

FileLock LockFolder(const QString& base, const QString& name) {
    return FileLock(QDir(base).filePath(name + u".lock"_s), FileLock::Mode::Exclusive);
}

// Removes the folders "temp-<pid>" (and "temp-<pid>-<n>") of instances that
// ended without removing theirs, a crash say: a folder whose lock nobody
// holds any more. The lock file goes last, while it is still held, so no
// other instance can be holding it.
void RemoveAbandonedFolders(const QString& base) {
    static const QRegularExpression kOwnFolder(u"^(temp-[0-9]+(?:-[0-9]+)?)(?:\\.lock)?$"_s);
    QStringList names;
    for (const QString& entry : QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = kOwnFolder.match(entry);
        if (match.hasMatch() && !names.contains(match.captured(1))) names << match.captured(1);
    }
    for (const QString& name : names) {
        const FileLock lock = LockFolder(base, name);
        if (!lock.IsHeld()) continue;  // its instance is still running
        platform::DeleteFolderTree(QDir(base).filePath(name));
        QFile::remove(QDir(base).filePath(name + u".lock"_s));
    }
}

}  // namespace

WorkingFolder::WorkingFolder(QString path, MissingFile missing, WorkingFolderFailure failure,
                             FileLock lock, QString lockFileToRemove)
    : path_(std::move(path)),
      missing_(missing),
      failure_(std::move(failure)),
      lock_(std::move(lock)),
      lockFileToRemove_(std::move(lockFileToRemove)) {}

WorkingFolder::WorkingFolder(WorkingFolder&& other) noexcept
    : path_(std::move(other.path_)),
      missing_(other.missing_),
      failure_(std::move(other.failure_)),
      lock_(std::move(other.lock_)),
      lockFileToRemove_(std::move(other.lockFileToRemove_)) {}

WorkingFolder::~WorkingFolder() {
    // Removed while still locked, so nobody else can be holding it.
    if (lock_.IsHeld() && !lockFileToRemove_.isEmpty()) QFile::remove(lockFileToRemove_);
}

WorkingFolder PrepareWorkingFolder(const QString& programFolder, const QString& appDataFolder,
                                   const QString& company, const QString& product) {
    const QString base = QDir(QDir(appDataFolder).filePath(company)).filePath(product);
    QDir().mkpath(base);

    QString name = u"temp"_s;
    FileLock lock = LockFolder(base, name);
    QString lockFileToRemove;
    if (!lock.IsHeld() && QFile::exists(QDir(base).filePath(name + u".lock"_s))) {
        // Another conversion holds "temp": take a folder of our own. More
        // than one conversion of this process at once gets numbered names.
        const QString own = u"temp-%1"_s.arg(QCoreApplication::applicationPid());
        for (int n = 1; !lock.IsHeld() && n <= 100; ++n) {
            name = n == 1 ? own : u"%1-%2"_s.arg(own).arg(n);
            lock = LockFolder(base, name);
        }
        if (lock.IsHeld()) lockFileToRemove = QDir(base).filePath(name + u".lock"_s);
    }
    RemoveAbandonedFolders(base);

    const QString path = QDir(base).filePath(name);
    platform::DeleteFolderTree(path);
    const base::Result<PrivateFolder> folder = PrivateFolder::Open(path, true);
    const auto prepared = [&](MissingFile missing, WorkingFolderFailure failure) {
        return WorkingFolder(path, missing, std::move(failure), std::move(lock), lockFileToRemove);
    };
    if (!folder) return prepared(MissingFile::None, {{}, folder.Error().reason});
    const std::pair<QString, MissingFile> needed[] = {
        {platform::EncoderProgramName(), MissingFile::Encoder},
        {kFontFileName, MissingFile::Font},
    };
    for (const auto& [file, missing] : needed) {
        const base::Result<bool> copied = folder->CopyIn(QDir(programFolder).filePath(file), file);
        if (!copied) return prepared(MissingFile::None, {file, copied.Error().reason});
        if (!*copied) return prepared(missing, {});
    }
    return prepared(MissingFile::None, {});
}
