/*
 * Sends each URL to the test hook when one is set, otherwise to QDesktopServices; the hook lives
 * in a function-local static and is empty until set.
 */
#include "ui/desktopopen.h"

#include <QDesktopServices>

namespace ui {
namespace {

DesktopOpenHook& Hook() {
    static DesktopOpenHook hook;
    return hook;
}

}  // namespace

void OpenWithDesktop(const QUrl& url) {
    if (const DesktopOpenHook& hook = Hook()) {
        hook(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void SetDesktopOpenHook(DesktopOpenHook hook) {
    Hook() = std::move(hook);
}

}  // namespace ui
