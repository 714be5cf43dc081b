#pragma once

#include <QtGlobal>

class QObject;

namespace about {

// Keeps a drop-down menu from opening again at once when the click that
// closed it also reached its button: a click on the same button for the same
// menu less than 100 milliseconds after that menu closed is swallowed, and
// the click after a swallowed one always opens the menu. Times are tick
// counts in milliseconds, 32 bits, compared with wrap-around.
class MenuGuard {
public:
    static constexpr quint32 kGuardMs = 100;

    // Whether a click on `button` at `now` opens `menu`. A swallowed click
    // forgets the last menu.
    bool ShouldOpen(const QObject* button, const QObject* menu, quint32 now);
    // The menu opened for `button` closed at `now`.
    void MenuClosed(const QObject* button, const QObject* menu, quint32 now);

private:
    const QObject* lastMenuButton_ = nullptr;
    const QObject* lastMenu_ = nullptr;
    quint32 lastMenuTick_ = 0;
};

}  // namespace about
