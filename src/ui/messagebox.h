#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

// The standard message dialog with its own window caption and button
// captions: the k-th of `buttonCaptions` goes to the k-th button in the
// platform's order (Yes before No); buttons beyond the list keep their own.
// With Yes and No, Enter answers Yes and Escape No. Returns the modal result:
// ModalResult::Yes (6), ModalResult::No (7), ModalResult::Cancel (2) when the
// title-bar close box closed it; OK is 1.
int CaptionedMessageDlg(QWidget* parent, const QString& text, QMessageBox::Icon dialogType,
                        QMessageBox::StandardButtons buttons, const QString& caption,
                        const QStringList& buttonCaptions);

// A modal box with one OK button, the icon and the window caption; with
// `details`, a "Show Details..." button reveals them. The text is plain text
// (both kinds of box): carriage returns in it are shown as line breaks, and
// markup as the characters it is made of.
void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                    const QString& caption, const QString& details = {});

// A question with the given standard buttons, which keep their own
// captions; returns the button clicked, or QMessageBox::Cancel when the box
// was closed another way (Escape, the close box).
QMessageBox::StandardButton AskMessageBox(QWidget* parent, const QString& text,
                                          const QString& caption,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton);

// Test seam: when set, the hook is called with every box of this file once
// the box is on screen, inside its modal loop; it answers as a user would
// (clicking a button, pressing a key, closing the window). Pass {} to clear.
using MessageBoxHook = std::function<void(QMessageBox& box)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace ui
