/*
 * Shows a small frameless, always-on-top notice of a new version at the primary screen's top-right
 * corner, laid out in fixed pixel geometry. Three timers drive it. One fires on the first
 * event-loop turn to zoom the window in from its centre. One counts seconds down to zooming it out
 * and closing it. One colours the link while the mouse is over it. An event filter turns presses
 * and moves on the frame, icon, heading and close panel into dragging the window, while the link
 * label's own presses and keys open the download page.
 */
#include "ui/updatenotice.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "online/downloadaddress.h"
#include "ui/desktopopen.h"
#include "ui/programicon.h"

namespace ui {

using namespace Qt::StringLiterals;

// Counted down once a second; from 11 it reaches zero on the eleventh tick, about 11 seconds after
// the timer starts.
qint64 CloseTicksLeft = 11;

namespace {

constexpr int kWidth = 320;
// The child geometry below fills this size: the icon runs from 4 to 64, the text panel from 67 to
// 297 and the close panel from 297 to 319, inside the 1-pixel frame line.
constexpr int kHeight = 68;
constexpr int kAnimationMs = 100;

// Pixel sizes rather than points, so the text fits the fixed geometry at any screen DPI.
QFont Tahoma(int pixelHeight) {
    QFont font(u"Tahoma"_s);
    font.setPixelSize(pixelHeight);
    return font;
}

// The picture "close": a thin cross.
QIcon ClosePicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in the palette's text colour, so the cross follows a light or dark theme.
    painter.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1.6));
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(pixmap);
}

QWidget* PlainPanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QWidget(parent);
    panel->setGeometry(geometry);
    return panel;
}

}  // namespace

UpdateNotice::UpdateNotice(QWidget* owner, const QString& productName, const QString& serverVersion,
                           const QString& downloadUrl)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner),
      address_(online::DownloadAddress(downloadUrl)) {
    setObjectName(u"NewVer"_s);
    // Appears without taking activation from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(kWidth, kHeight);
    setFont(Tahoma(11));
    setCursor(Qt::ArrowCursor);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    frame_ = new QFrame(this);
    frame_->setGeometry(0, 0, kWidth, kHeight);
    frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame_->setLineWidth(1);

    iconLabel_ = new QLabel(frame_);
    iconLabel_->setGeometry(4, 4, 60, 60);
    iconLabel_->setAlignment(Qt::AlignCenter);

    textPanel_ = PlainPanel(frame_, QRect(67, 1, 230, 66));
    // Presses on the text area outside the heading do not start a drag.
    textPanel_->setAttribute(Qt::WA_NoMousePropagation);

    titleLabel_ = new QLabel(textPanel_);
    titleLabel_->setGeometry(3, 3, 224, 16);
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont heading = Tahoma(13);
    heading.setBold(true);
    titleLabel_->setFont(heading);

    linkLabel_ = new QLabel(textPanel_);
    linkLabel_->setGeometry(0, 22, 230, 44);
    linkLabel_->setAlignment(Qt::AlignCenter);
    linkLabel_->setWordWrap(true);
    linkLabel_->setTextFormat(Qt::PlainText);  // the version comes from the server
    QFont link = Tahoma(13);
    link.setUnderline(true);
    linkLabel_->setFont(link);
    linkLabel_->setCursor(Qt::PointingHandCursor);
    linkLabel_->setFocusPolicy(Qt::StrongFocus);  // Enter or Space opens the link

    closePanel_ = PlainPanel(frame_, QRect(297, 1, 22, 66));

    closeButton_ = new QToolButton(closePanel_);
    closeButton_->setGeometry(0, 0, 22, 22);
    closeButton_->setIcon(ClosePicture());
    closeButton_->setAutoRaise(true);
    closeButton_->setCursor(Qt::PointingHandCursor);
    closeButton_->setFocusPolicy(Qt::StrongFocus);
    connect(closeButton_, &QToolButton::clicked, this, &UpdateNotice::CloseNotice);

    // FormCreate: the icon, the place and the texts.
    iconLabel_->setPixmap(ProgramIcon().pixmap(iconLabel_->size(), devicePixelRatioF()));
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect screen = primary->geometry();
        // 5 pixels from the top and right edges; for example, on a 1920-wide screen at x 0 it goes
        // to x 1595, y 5.
        move(screen.x() + screen.width() - kWidth - 5, screen.y() + 5);
    }
    titleLabel_->setText(u"UPDATE AVAILABLE"_s);
    linkLabel_->setText(u"Click to download "_s + productName + u' ' + serverVersion);

    setAccessibleName(titleLabel_->text());
    iconLabel_->setAccessibleName(productName);
    titleLabel_->setAccessibleName(titleLabel_->text());
    linkLabel_->setAccessibleName(linkLabel_->text());
    linkLabel_->setAccessibleDescription(address_.toString());
    closeButton_->setAccessibleName(u"Close"_s);
    closeButton_->setToolTip(u"Close"_s);

    // These four act as drag handles; the link label gets the filter on its own, and eventFilter
    // treats it separately.
    for (QWidget* handle : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(iconLabel_),
                            static_cast<QWidget*>(titleLabel_), closePanel_})
        handle->installEventFilter(this);
    linkLabel_->installEventFilter(this);

    // Animates the window's geometry; the same animation serves both the zoom in and the zoom out.
    zoomAnimation_ = new QPropertyAnimation(this, "geometry", this);
    zoomAnimation_->setDuration(kAnimationMs);

    startTimer_ = new QTimer(this);
    // Stopped by ZoomIn on its first tick, so the window appears only once the event loop runs.
    startTimer_->setInterval(1);
    connect(startTimer_, &QTimer::timeout, this, &UpdateNotice::ZoomIn);
    closeTimer_ = new QTimer(this);
    closeTimer_->setInterval(1000);
    connect(closeTimer_, &QTimer::timeout, this, &UpdateNotice::CountDownToClose);
    linkTimer_ = new QTimer(this);
    // The link colour is polled every 100 ms rather than driven by enter and leave events.
    linkTimer_->setInterval(100);
    connect(linkTimer_, &QTimer::timeout, this, &UpdateNotice::HighlightLinkUnderMouse);
    startTimer_->start();
    closeTimer_->start();
    linkTimer_->start();
    // Run once now, so the colour is right before the first poll.
    HighlightLinkUnderMouse();
}

QRect UpdateNotice::CentreOf(const QRect& rect) const {
    // A 1x1 rectangle at the centre, where the zoom starts or ends.
    return QRect(rect.center(), QSize(1, 1));
}

void UpdateNotice::ZoomIn() {
    startTimer_->stop();
    // The full geometry is taken before the window is shrunk to its centre.
    const QRect full(pos(), size());
    zoomAnimation_->stop();
    zoomAnimation_->setStartValue(CentreOf(full));
    zoomAnimation_->setEndValue(full);
    setGeometry(CentreOf(full));
    show();
    raise();
    zoomAnimation_->start();
    // The owner is activated again after the notice shows.
    if (owner_) owner_->activateWindow();
}

void UpdateNotice::CountDownToClose() {
    --CloseTicksLeft;
    if (CloseTicksLeft != 0) return;
    closeTimer_->stop();
    if (!isVisible()) return;  // closed already: nothing to animate
    const QRect full = geometry();
    zoomAnimation_->stop();
    zoomAnimation_->setStartValue(full);
    zoomAnimation_->setEndValue(CentreOf(full));
    // Connected only now, so the zoom-in's earlier finish never closes the window; single-shot, so
    // it drops after one run.
    connect(zoomAnimation_, &QPropertyAnimation::finished, this, &QWidget::close,
            Qt::SingleShotConnection);
    zoomAnimation_->start();
}

void UpdateNotice::HighlightLinkUnderMouse() {
    // The cursor is mapped into the label's coordinates; inside, the text takes the highlight
    // colour, otherwise the normal text colour.
    const bool inside = linkLabel_->rect().contains(linkLabel_->mapFromGlobal(QCursor::pos()));
    const QPalette system = QApplication::palette();
    QPalette palette = linkLabel_->palette();
    palette.setColor(QPalette::WindowText,
                     system.color(inside ? QPalette::Highlight : QPalette::WindowText));
    linkLabel_->setPalette(palette);
}

void UpdateNotice::OpenDownloadPage() {
    OpenWithDesktop(address_);
    // Closes after handing the address to the desktop.
    close();
}

void UpdateNotice::CloseNotice() {
    close();
}

bool UpdateNotice::eventFilter(QObject* watched, QEvent* event) {
    // Null for events that are not mouse events; it is used only after the type was found to be a
    // release.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (watched == linkLabel_) {
        // The link takes its own presses, so they never start a drag below it.
        if (event->type() == QEvent::MouseButtonPress) return true;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                OpenDownloadPage();
                return true;
            }
        }
        // Only a left release inside the label opens the page, so pressing the link and moving off
        // it opens nothing.
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
            linkLabel_->rect().contains(mouse->position().toPoint())) {
            OpenDownloadPage();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Everything else watched is a drag handle; handled mouse events are consumed there.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            StartDrag(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            Drag(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            EndDrag();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void UpdateNotice::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void UpdateNotice::StartDrag(QMouseEvent* event) {
    // Only the right button starts no drag.
    if (event->button() == Qt::RightButton) return;
    const QPoint at = event->globalPosition().toPoint();
    dragX_ = at.x();
    dragY_ = at.y();
    dragging_ = true;
}

void UpdateNotice::Drag(QMouseEvent* event) {
    if (!dragging_) return;
    const QPoint at = event->globalPosition().toPoint();
    // Moves by the change since the last event; for example, from (100, 100) to (105, 98) shifts
    // the window by (5, -2).
    move(x() + at.x() - dragX_, y() + at.y() - dragY_);
    dragX_ = at.x();
    dragY_ = at.y();
}

void UpdateNotice::EndDrag() {
    // A release of any button ends the drag.
    dragging_ = false;
}

}  // namespace ui
