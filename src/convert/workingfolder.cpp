#include "convert/workingfolder.h"

#include "platform/deletefoldertree.h"
#include "platform/encoderprogram.h"
#include "platform/filelock.h"
#include "platform/filestatus.h"
#include "platform/makefolders.h"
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

// A file the encoder needs beside the frames that is missing from the
// program folder.
base::Failure NotFound(const QString& file) {
    return {file + u" NOT FOUND! Please reinstall!"_s, {}, file};
}

// The working folder that could not be made, or a file that could not be
// copied into it, with the system's reason.
base::Failure NotMade(const QString& folder, const base::Failure& failure) {
    const QString shown = QDir::toNativeSeparators(folder);
    return {u"The working folder %1 could not be made: %2"_s.arg(shown, failure.reason),
            failure.reason,
            {}};
}
base::Failure NotCopied(const QString& folder, const QString& file, const base::Failure& failure) {
    const QString shown = QDir::toNativeSeparators(folder);
    return {
        u"%1 could not be copied to the working folder %2: %3"_s.arg(file, shown, failure.reason),
        failure.reason, file};
}

// Neither the copy in the working folder nor the program folder's encoder
// program may be run.
base::Failure NotRunnable(const QString& folder, const base::Failure& copy,
                          const base::Failure& installed) {
    return {
        u"The encoder program can't be started: neither its copy in the working folder %1 "
        u"(%2) nor %3 (%4) may be run."_s.arg(QDir::toNativeSeparators(folder), copy.reason,
                                              QDir::toNativeSeparators(installed.item),
                                              installed.reason),
        installed.reason, installed.item};
}

}  // namespace

WorkingFolder::WorkingFolder(QString path, base::Result<void> prepared, FileLock lock,
                             QString lockFileToRemove, QString encoderProgram)
    : path_(std::move(path)),
      prepared_(std::move(prepared)),
      encoderProgram_(std::move(encoderProgram)),
      lock_(std::move(lock)),
      lockFileToRemove_(std::move(lockFileToRemove)) {}

WorkingFolder::WorkingFolder(WorkingFolder&& other) noexcept
    : path_(std::move(other.path_)),
      prepared_(std::move(other.prepared_)),
      encoderProgram_(std::move(other.encoderProgram_)),
      lock_(std::move(other.lock_)),
      lockFileToRemove_(std::move(other.lockFileToRemove_)) {}

WorkingFolder::~WorkingFolder() {
    // Removed while still locked, so nobody else can be holding it.
    if (lock_.IsHeld() && !lockFileToRemove_.isEmpty()) QFile::remove(lockFileToRemove_);
}

WorkingFolder PrepareWorkingFolder(const QString& programFolder, const QString& appDataFolder,
                                   const QString& company, const QString& product) {
    const QString base = QDir(QDir(appDataFolder).filePath(company)).filePath(product);
    platform::MakeFolders(base);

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
    const auto prepared = [&](base::Result<void> ready) {
        return WorkingFolder(path, std::move(ready), std::move(lock), lockFileToRemove);
    };
    if (!folder) return prepared(NotMade(path, folder.Error()));
    for (const QString& file : {platform::EncoderProgramName(), kFontFileName}) {
        const base::Result<bool> copied = folder->CopyIn(QDir(programFolder).filePath(file), file);
        if (!copied) return prepared(NotCopied(path, file, copied.Error()));
        if (!*copied) return prepared(NotFound(file));
    }
    // A home on a file system mounted noexec runs no program: the one beside
    // this program, which is running, serves as well.
    const QString copy = QDir(path).filePath(platform::EncoderProgramName());
    const QString installed = QDir(programFolder).filePath(platform::EncoderProgramName());
    const base::Result<void> copyRuns = platform::MayRun(copy);
    const base::Result<void> installedRuns = copyRuns ? copyRuns : platform::MayRun(installed);
    if (!installedRuns) return prepared(NotRunnable(path, copyRuns.Error(), installedRuns.Error()));
    return WorkingFolder(path, base::Done(), std::move(lock), lockFileToRemove,
                         copyRuns ? copy : installed);
}
