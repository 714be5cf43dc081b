/*
 * A framed icon-and-caption panel that behaves like a button. It emits clicked on a left-button
 * release inside it, or on Space, Enter or Return. SetSelected repaints it from the application
 * palette.
 */
#include "ui/choicepanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace ui {

ChoicePanel::ChoicePanel(const QString& caption, const QPixmap& icon, QWidget* parent)
    : QFrame(parent), icon_(new QLabel(this)) {
    setAccessibleName(caption);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(true);
    setLineWidth(1);

    icon_->setPixmap(icon);
    icon_->setFixedSize(icon.size());
    auto* text = new QLabel(caption, this);
    QFont font = text->font();
    font.setPixelSize(16);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    text->setAccessibleName(caption);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(icon_);
    layout->addWidget(text, 1);
    // Called so the colours and bevel are set from the start.
    SetSelected(false);
}

void ChoicePanel::SetSelected(bool selected) {
    selected_ = selected;
    // The colours come from the application palette, because the widget's own palette has already
    // been overwritten by earlier calls.
    const QPalette system = QApplication::palette();
    QPalette colours = palette();
    colours.setColor(QPalette::Window,
                     system.color(selected ? QPalette::Highlight : QPalette::Button));
    colours.setColor(QPalette::WindowText,
                     system.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    setPalette(colours);
    setFrameStyle(QFrame::Panel | (selected ? QFrame::Sunken : QFrame::Raised));
}

void ChoicePanel::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the panel, so dragging off before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void ChoicePanel::keyPressEvent(QKeyEvent* event) {
    // Space, Enter and Return choose it, as they press a focused button.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit clicked();
        // Returns without the base handler, so the key is not passed on to the parent.
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace ui
