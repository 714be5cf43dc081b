#include "ui/enterpressesbutton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace ui {
namespace {

// Installed on each button; it sees Enter and Return before the button does.
class EnterKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Enter && key->key() != Qt::Key_Return) return false;
        // Ctrl+Enter and the like stay the window's.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        // A held key presses once, as Space does.
        if (!key->isAutoRepeat() && button->isEnabled()) button->click();
        return true;
    }
};

}  // namespace

void PressFocusedButtonOnEnter(QWidget* window) {
    auto* filter = new EnterKeyFilter(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->focusPolicy() & Qt::TabFocus) button->installEventFilter(filter);
}

}  // namespace ui
