#pragma once

#include <QIcon>

namespace ui {

// The pictures of the main window's commands, the image list's move buttons
// included.
enum class AppIcon {
    AddFiles,
    AddFolder,
    Folder,
    Feedback,
    About,
    Help,
    Convert,
    MoveUp,
    MoveDown,
    MoveToTop,
    MoveToBottom
};

// The desktop theme's icon when the theme has all of them, so the set stays
// coherent; otherwise our own picture from the resources (ui::SvgIcon).
QIcon Icon(AppIcon icon);

}  // namespace ui
