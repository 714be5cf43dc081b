#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// The program's icon: the scalable picture installed in the hicolor theme,
// from the resources, so a window shows it however the program was started.
QIcon ProgramIcon();

// The base name of the installed desktop entry (imagoreel.desktop).
QString DesktopFileName();

// Makes the program known to the desktop: every window gets the program's
// icon (title bar, task bar, window switcher), and the desktop file name
// lets a Wayland compositor match the windows to the installed entry.
// Called once the QApplication exists.
void PresentToDesktop();

}  // namespace ui
