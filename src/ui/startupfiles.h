#pragma once

#include <QStringList>

class ImageListPanel;
class WindowProject;

namespace ui {

// Opens the files the program was started with, as the file manager passes
// a double-clicked project or a command line names files: the first project
// file (.imagoreel) opens as File > Open Project... opens one, and every other
// file is added to the list after the project's images, as Add Files adds it
// (a file that is no image gets its box). Relative names are taken from the
// current folder. The window holds one project: further project files are
// named in one box and not opened.
void OpenStartupFiles(WindowProject& project, ImageListPanel& panel, const QStringList& files);

}  // namespace ui
