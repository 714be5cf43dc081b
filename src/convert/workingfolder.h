#pragma once

#include <QString>

#include "platform/filelock.h"

// Which file the encoder needs beside the frames is missing from the program
// folder, so that it could not be copied; the encoder program is checked
// first.
enum class MissingFile { None, Encoder, Font };

// Why the working folder can't be used although the program's files are
// there: the folder could not be made, or a file could not be copied into
// it (a full disk, say).
struct WorkingFolderFailure {
    QString fileName;  // the file that could not be copied; empty: the folder itself
    QString reason;    // the system's reason; empty when nothing failed
};

// The private folder one conversion stages its frames in. While the object
// lives it holds an exclusive lock, so that another running instance never
// stages into the same folder. Deleting the folder is the owner's job
// (platform::DeleteFolderTree); the lock is released when the object goes.
class WorkingFolder {
public:
    WorkingFolder(WorkingFolder&& other) noexcept;
    WorkingFolder& operator=(WorkingFolder&&) = delete;
    WorkingFolder(const WorkingFolder&) = delete;
    ~WorkingFolder();

    // The folder's path, without a trailing "/".
    const QString& Path() const { return path_; }
    MissingFile Missing() const { return missing_; }
    const WorkingFolderFailure& Failure() const { return failure_; }

private:
    friend WorkingFolder PrepareWorkingFolder(const QString&, const QString&, const QString&,
                                              const QString&);
    WorkingFolder(QString path, MissingFile missing, WorkingFolderFailure failure,
                  platform::FileLock lock, QString lockFileToRemove);

    QString path_;
    MissingFile missing_;
    WorkingFolderFailure failure_;
    platform::FileLock lock_;
    QString lockFileToRemove_;
};

// Prepares <appDataFolder>/<company>/<product>/temp: emptied when a former
// conversion left it (a symbolic link in its place is removed as a link; no
// link is ever followed), created, and given copies of programFolder/ffmpeg
// (kept executable; a symbolic link is copied as its target's content) and
// programFolder/font.ttf. Stops at the first file that is missing or can't
// be copied. When another running instance holds "temp", a folder
// of this process's own ("temp-<pid>") is used instead. Such folders left by
// an instance that ended without removing its own (a crash) are removed.
WorkingFolder PrepareWorkingFolder(const QString& programFolder, const QString& appDataFolder,
                                   const QString& company, const QString& product);
