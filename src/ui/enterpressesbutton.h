#pragma once

class QWidget;

namespace ui {

// Lets Enter and Return press the focused button of `window` as Space does:
// its push buttons and the tool buttons that take the keyboard focus. A
// dialog's default button still takes Enter when no button has the focus.
// Buttons made after the call are not included.
void PressFocusedButtonOnEnter(QWidget* window);

}  // namespace ui
