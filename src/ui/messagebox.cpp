/*
 * Wraps QMessageBox in three modal helpers that show their text as plain text, with CR LF and lone
 * CR turned into line breaks. Each box runs through RunModal, so a hook set by SetMessageBoxHook
 * can answer it from inside its modal loop. CaptionedMessageDlg turns the answer into ModalResult
 * numbers. AskMessageBox turns it into a standard button, with Cancel when no button was clicked.
 */
#include "ui/messagebox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QTimer>

#include "convert/conversionhost.h"

namespace ui {
namespace {

// A function-local static, so the hook exists on first use; SetMessageBoxHook replaces it, and
// RunModal copies it.
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

// Tells a close by the title-bar close box apart from the Escape key, which
// Qt both answer with the escape button.
class CaptionedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByCloseBox = false;

protected:
    // Only a closeEvent sets the flag. CaptionedMessageDlg reads it after exec and answers Cancel
    // whatever button Qt reports.
    void closeEvent(QCloseEvent* event) override {
        closedByCloseBox = true;
        QMessageBox::closeEvent(event);
    }
};

QString DisplayText(QString text) {
    // CR LF is replaced first, so "a\r\nb" becomes "a\nb" rather than "a\n\nb" after the lone-CR
    // pass.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int RunModal(QMessageBox& box) {
    // A zero-delay single shot fires once exec has started its event loop, so the hook sees the
    // box on screen. The hook is captured by value, so clearing it meanwhile leaves this box's
    // call as it was.
    if (const MessageBoxHook hook = Hook())
        QTimer::singleShot(0, &box, [&box, hook] { hook(box); });
    return box.exec();
}

int ModalResultOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Yes:
            return ModalResult::Yes;
        case QMessageBox::No:
            return ModalResult::No;
        case QMessageBox::Ok:
            // Ok answers the plain value 1, the OK result the header names.
            return 1;
        default:
            return ModalResult::Cancel;
    }
}

}  // namespace

int CaptionedMessageDlg(QWidget* parent, const QString& text, QMessageBox::Icon dialogType,
                        QMessageBox::StandardButtons buttons, const QString& caption,
                        const QStringList& buttonCaptions) {
    CaptionedBox box(dialogType, caption, DisplayText(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (buttons.testFlag(QMessageBox::Yes)) box.setDefaultButton(QMessageBox::Yes);
    if (buttons.testFlag(QMessageBox::No)) box.setEscapeButton(QMessageBox::No);
    const QList<QAbstractButton*> ordered = box.buttons();
    // QMessageBox lists its buttons in the order of the StandardButton values
    // (Yes before No), the platform's fixed order.
    QList<QAbstractButton*> sorted = ordered;
    // Sorting by StandardButton value fixes the order the captions are given in, e.g. Yes (0x4000)
    // before No (0x10000), whatever the layout shows.
    std::sort(sorted.begin(), sorted.end(), [&box](QAbstractButton* a, QAbstractButton* b) {
        return box.standardButton(a) < box.standardButton(b);
    });
    for (qsizetype k = 0; k < sorted.size() && k < buttonCaptions.size(); ++k)
        sorted[k]->setText(buttonCaptions[k]);

    RunModal(box);
    if (box.closedByCloseBox) return ModalResult::Cancel;
    return ModalResultOf(box.standardButton(box.clickedButton()));
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                    const QString& caption, const QString& details) {
    QMessageBox box(icon, caption, DisplayText(text), QMessageBox::Ok, parent);
    // File names and reasons come from outside: tags in them are shown as
    // they are, never rendered, and nothing in them is a link.
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty()) box.setDetailedText(details);
    RunModal(box);
}

QMessageBox::StandardButton AskMessageBox(QWidget* parent, const QString& text,
                                          const QString& caption,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton) {
    QMessageBox box(QMessageBox::Question, caption, DisplayText(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    RunModal(box);
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    // When the clicked button maps to no standard button, NoButton comes back here and is turned
    // into Cancel.
    return clicked == QMessageBox::NoButton ? QMessageBox::Cancel : clicked;
}

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

}  // namespace ui
