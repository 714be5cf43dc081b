#pragma once

#include <QIcon>

namespace ui {

// The pictures of the main window's commands.
enum class AppIcon { AddFiles, AddFolder, Folder, Feedback, About, Help, Convert };

// The desktop theme's icon when the theme has all of them, so the set stays
// coherent; otherwise our own scalable picture from the resources.
QIcon Icon(AppIcon icon);

}  // namespace ui
