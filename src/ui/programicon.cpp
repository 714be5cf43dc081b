/*
 * Supplies the program's icon and desktop entry name, and sets both for the whole application once
 * the QApplication exists.
 */
#include "ui/programicon.h"

#include <QApplication>

#include "ui/svgpicture.h"

using namespace Qt::StringLiterals;

namespace ui {

QIcon ProgramIcon() {
    return SvgIcon(u":/about/imagoreel.svg"_s);
}

QString DesktopFileName() {
    return u"imagoreel"_s;
}

void PresentToDesktop() {
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(DesktopFileName());
}

}  // namespace ui
