#pragma once

#include <QString>

#include "platform/filelock.h"

// Which file the encoder needs beside the frames is missing from the working
// folder after copying; the encoder program is checked first.
enum class MissingFile { None, Encoder, Font };

// The private folder one conversion stages its frames in. While the object
// lives it holds an exclusive lock, so that another running instance never
// stages into the same folder. Deleting the folder is the owner's job
// (DeleteFolderTree); the lock is released when the object goes.
class WorkingFolder {
public:
    WorkingFolder(WorkingFolder&& other) noexcept;
    WorkingFolder& operator=(WorkingFolder&&) = delete;
    WorkingFolder(const WorkingFolder&) = delete;
    ~WorkingFolder();

    // The folder's path, without a trailing "/".
    const QString& Path() const { return path_; }
    MissingFile Missing() const { return missing_; }

private:
    friend WorkingFolder PrepareWorkingFolder(const QString&, const QString&, const QString&,
                                              const QString&);
    WorkingFolder(QString path, MissingFile missing, platform::FileLock lock,
                  QString lockFileToRemove);

    QString path_;
    MissingFile missing_;
    platform::FileLock lock_;
    QString lockFileToRemove_;
};

// Prepares <appDataFolder>/<company>/<product>/temp: emptied when a former
// conversion left it, created, and given copies of programFolder/ffmpeg (kept
// executable; a symbolic link is copied as its target's content) and
// programFolder/font.ttf. When another running instance holds "temp", a folder
// of this process's own ("temp-<pid>") is used instead. Such folders left by
// an instance that ended without removing its own (a crash) are removed.
WorkingFolder PrepareWorkingFolder(const QString& programFolder, const QString& appDataFolder,
                                   const QString& company, const QString& product);
