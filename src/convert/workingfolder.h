#pragma once

#include <QString>

#include "base/result.h"
#include "platform/filelock.h"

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
    // Whether the folder is ready for the frames. The failure's message is
    // the error box text: "<file> NOT FOUND! Please reinstall!" for a file
    // missing from the program folder (the encoder program is looked for
    // first), or that the folder could not be made or a file could not be
    // copied into it (a full disk, say), with the system's reason. Its item
    // names the file concerned, and is empty for the folder itself.
    const base::Result<void>& Prepared() const { return prepared_; }
    // The encoder program to start: its copy in the folder, or the one in the
    // program folder when the folder's file system does not allow running
    // programs (a home mounted noexec). Only once Prepared().
    const QString& EncoderProgram() const { return encoderProgram_; }

private:
    friend WorkingFolder PrepareWorkingFolder(const QString&, const QString&, const QString&,
                                              const QString&);
    WorkingFolder(QString path, base::Result<void> prepared, platform::FileLock lock,
                  QString lockFileToRemove, QString encoderProgram = {});

    QString path_;
    base::Result<void> prepared_;
    QString encoderProgram_;
    platform::FileLock lock_;
    QString lockFileToRemove_;
};

// Prepares <appDataFolder>/<company>/<product>/temp: emptied when a former
// conversion left it (a symbolic link in its place is removed as a link; no
// link is ever followed), created, and given copies of programFolder/ffmpeg
// (kept executable; a symbolic link is copied as its target's content) and
// programFolder/font.ttf. Stops at the first file that is missing or can't
// be copied, and fails in plain words when neither the copy nor the
// program folder's encoder program may be run. When another running instance holds "temp", a folder
// of this process's own ("temp-<pid>") is used instead. Such folders left by
// an instance that ended without removing its own (a crash) are removed.
WorkingFolder PrepareWorkingFolder(const QString& programFolder, const QString& appDataFolder,
                                   const QString& company, const QString& product);
