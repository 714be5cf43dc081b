/*
 * Sorts the start-up arguments into at most one project and a list of images. It names any extra
 * projects in one box, then opens the project before adding the images.
 */
#include "ui/startupfiles.h"

#include <QDir>
#include <QFileInfo>

#include "project/project.h"
#include "ui/imagelistpanel.h"
#include "ui/messagebox.h"
#include "ui/windowproject.h"

using namespace Qt::StringLiterals;

namespace ui {

void OpenStartupFiles(WindowProject& project, ImageListPanel& panel, const QStringList& files) {
    QString projectPath;
    QStringList images;
    QStringList leftOut;
    for (const QString& file : files) {
        if (file.isEmpty()) continue;
        // Absolute and cleaned, so a relative name resolves against the current folder; for
        // example, "a/../b.png" becomes the current folder's "b.png".
        const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        if (!project::IsProjectFileName(path))
            images << path;
        else if (projectPath.isEmpty())
            projectPath = path;
        else
            leftOut << QDir::toNativeSeparators(path);
    }
    // The box comes before anything is opened and names both the project that is kept and those
    // that are not.
    if (!leftOut.isEmpty())
        ShowMessageBox(panel.window(), QMessageBox::Information,
                       u"Imagoreel opens one project at a time: %1\n\n"
                       "These projects were not opened:\n%2"_s.arg(
                           QDir::toNativeSeparators(projectPath), leftOut.join(u'\n')),
                       project.BoxCaption());

    if (!projectPath.isEmpty()) project.OpenFile(projectPath);
    // The panel adds in the order asked: the images come after the project's
    // entries, which are still being checked.
    panel.AddFiles(images);
}

}  // namespace ui
