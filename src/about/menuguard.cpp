/*
 * Decides for each click whether a menu opens, from the button, menu and tick that MenuClosed last
 * recorded.
 */
#include "about/menuguard.h"

namespace about {

bool MenuGuard::ShouldOpen(const QObject* button, const QObject* menu, quint32 now) {
    // Unsigned subtraction handles tick wrap-around: for a close at 0xFFFFFFF0 and a click at 5,
    // the gap is 21.
    if (button == lastMenuButton_ && menu == lastMenu_ && quint32(now - lastMenuTick_) < kGuardMs) {
        lastMenuButton_ = nullptr;
        lastMenu_ = nullptr;
        return false;
    }
    return true;
}

void MenuGuard::MenuClosed(const QObject* button, const QObject* menu, quint32 now) {
    lastMenuTick_ = now;
    lastMenuButton_ = button;
    lastMenu_ = menu;
}

}  // namespace about
