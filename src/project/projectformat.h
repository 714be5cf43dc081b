#pragma once

#include <QByteArray>
#include <QString>

#include "base/result.h"
#include "project/project.h"

namespace project {

// The version of the project format this program writes and the newest it
// reads.
inline constexpr int kFormatVersion = 1;

// A project as the text of its file: JSON in UTF-8 with the format marker
// "imagoreel-project", the format version, the images in order and the
// show's choices (README, "Projects"). Paths are stored as StoredPath gives
// them for the file's folder.
QByteArray ProjectBytes(const Show& project, const QString& projectFolder);

// Reads the text of a project file whose folder is projectFolder; fileName
// names it in the messages. Fails for text that is not a project, a damaged
// one, and one of a newer format version. A choice with a value this version
// doesn't know takes its default, so that a project from a later version
// that added a value still opens.
base::Result<Show> ProjectFromBytes(const QByteArray& bytes, const QString& projectFolder,
                                    const QString& fileName);

}  // namespace project
