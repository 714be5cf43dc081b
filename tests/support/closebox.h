#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace testsupport {

// Clicks the title bar's close box of a top-level window as the window system
// does: Qt holds the close back while a modal window other than this one is
// up (that blocks it), and hands it to the window otherwise, as a close event
// that the window may refuse. QWindow::close() and QWidget::close() would go
// past a modal window. Returns whether the close was handed over.
inline bool PressCloseBox(QWindow* window) {
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal && modal != window) return false;
    QCloseEvent close;
    QCoreApplication::sendEvent(window, &close);
    return true;
}

}  // namespace testsupport
