/*
 * Saves a Show to a project file and loads one back, turning file-level failures into messages
 * that name the file; the text itself is made by ProjectBytes and read by ProjectFromBytes.
 */
#include "project/projectfile.h"

#include <QFileInfo>

#include "platform/filewriting.h"
#include "platform/regularfile.h"
#include "project/projectformat.h"

using namespace Qt::StringLiterals;

namespace project {

namespace {

// Far beyond a project of a hundred thousand images; a larger file is
// something else that was given the name, and is not read into memory.
constexpr qint64 kLargestProjectBytes = 64 * 1024 * 1024;

}  // namespace

base::Result<void> SaveProjectFile(const QString& path, const Show& project) {
    const QFileInfo info(path);
    const base::Result<void> saved =
        platform::ReplaceFile(path, ProjectBytes(project, info.absolutePath()));
    if (saved) return saved;
    return base::Failure{u"The project can't be saved as \"%1\"."_s.arg(info.fileName()),
                         saved.Error().reason, path};
}

base::Result<Show> LoadProjectFile(const QString& path) {
    const QFileInfo info(path);
    QByteArray bytes;
    const platform::FileRead read = platform::ReadRegularFile(path, kLargestProjectBytes, &bytes);
    // Every read status is handled here; only Read falls through to parsing.
    switch (read.status) {
        case platform::FileReadStatus::Read:
            break;
        case platform::FileReadStatus::TooLarge:
            return base::Failure{u"\"%1\" is not an Imagoreel project."_s.arg(info.fileName()),
                                 u"It is larger than any project."_s, path};
        case platform::FileReadStatus::NotRegular:
        case platform::FileReadStatus::Failed:
            return base::Failure{u"\"%1\" can't be opened."_s.arg(info.fileName()), read.reason,
                                 path};
    }
    base::Result<Show> project = ProjectFromBytes(bytes, info.absolutePath(), info.fileName());
    // ProjectFromBytes builds its failures with an empty third field, where this file's own
    // failures put the path; About(path) is applied to such a failure before it is returned.
    if (!project) return project.Error().About(path);
    return project;
}

}  // namespace project
