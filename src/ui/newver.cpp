/*
 * Builds the update notification by hand as a frameless tool window: a raised frame holding the
 * application icon, a bold heading, a clickable link label and a close button. Three timers drive
 * it. TimerStart shows it on its first tick and grows it out of its centre; TimerClose counts the
 * shared CloseTicksLeft down once a second and collapses and closes it at zero; TimerLink
 * recolours the link while the cursor is over it. An event filter on the child widgets turns mouse
 * presses into dragging the window, and clicks or keys on the link into opening the download
 * address.
 */
#include "ui/newver.h"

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

namespace ui {

using namespace Qt::StringLiterals;

// Shared by every TNewVer and changed only by TimerCloseTimer, which acts when the value reaches
// exactly 0.
qint64 CloseTicksLeft = 11;

namespace {

// Window size in pixels; the child geometries below are laid out to fill 320 by 68.
constexpr int kWidth = 320;
constexpr int kHeight = 68;
constexpr int kAnimationMs = 100;

QFont Tahoma(int pixelHeight) {
    QFont font(u"Tahoma"_s);
    font.setPixelSize(pixelHeight);
    return font;
}

// The picture "close": a thin cross.
QIcon ClosePicture() {
    // Drawn in the palette's text colour so the cross follows the current colour scheme.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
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

TNewVer::TNewVer(QWidget* owner, const QString& productName, const QString& serverVersion,
                 const QString& downloadUrl)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner),
      address_(online::DownloadAddress(downloadUrl)) {
    setObjectName(u"NewVer"_s);
    // Showing the notification must not take the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(kWidth, kHeight);
    setFont(Tahoma(11));
    setCursor(Qt::ArrowCursor);
    // The Window role takes the button colour, so the auto-filled background looks like a panel
    // face.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, kWidth, kHeight);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(4, 4, 60, 60);
    Image1->setAlignment(Qt::AlignCenter);

    Panel2 = PlainPanel(Panel1, QRect(67, 1, 230, 66));
    // Presses on the text area outside the heading do not start a drag.
    Panel2->setAttribute(Qt::WA_NoMousePropagation);

    Label1 = new QLabel(Panel2);
    Label1->setGeometry(3, 3, 224, 16);
    Label1->setAlignment(Qt::AlignCenter);
    QFont heading = Tahoma(13);
    heading.setBold(true);
    Label1->setFont(heading);

    Label2 = new QLabel(Panel2);
    Label2->setGeometry(0, 22, 230, 44);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setTextFormat(Qt::PlainText);  // the version comes from the server
    QFont link = Tahoma(13);
    link.setUnderline(true);
    Label2->setFont(link);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setFocusPolicy(Qt::StrongFocus);  // Enter or Space opens the link

    // The 22-pixel strip at the right edge, x 297 to 318, that holds the close button.
    Panel3 = PlainPanel(Panel1, QRect(297, 1, 22, 66));

    Button1 = new QToolButton(Panel3);
    Button1->setGeometry(0, 0, 22, 22);
    Button1->setIcon(ClosePicture());
    Button1->setAutoRaise(true);
    Button1->setCursor(Qt::PointingHandCursor);
    Button1->setFocusPolicy(Qt::StrongFocus);
    connect(Button1, &QToolButton::clicked, this, &TNewVer::Button1Click);

    // FormCreate: the icon, the place and the texts.
    Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    // Top right corner of the primary screen, 5 pixels in from the right and top edges: on a
    // 1920-wide screen at x 0, the left edge is 1920 - 320 - 5 = 1595. Without a primary screen
    // the window keeps Qt's placement.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect screen = primary->geometry();
        move(screen.x() + screen.width() - kWidth - 5, screen.y() + 5);
    }
    Label1->setText(u"UPDATE AVAILABLE"_s);
    Label2->setText(u"Click to download "_s + productName + u' ' + serverVersion);

    setAccessibleName(Label1->text());
    Image1->setAccessibleName(productName);
    Label1->setAccessibleName(Label1->text());
    Label2->setAccessibleName(Label2->text());
    Label2->setAccessibleDescription(address_.toString());
    Button1->setAccessibleName(u"Close"_s);
    Button1->setToolTip(u"Close"_s);

    // Panel1, the icon, the heading and Panel3 are the drag handles.
    for (QWidget* handle : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Image1),
                            static_cast<QWidget*>(Label1), Panel3})
        handle->installEventFilter(this);
    // Filtered apart from the handles: the filter gives the link click and key handling instead of
    // dragging.
    Label2->installEventFilter(this);

    Animation = new QPropertyAnimation(this, "geometry", this);
    Animation->setDuration(kAnimationMs);

    TimerStart = new QTimer(this);
    // A 1 ms interval runs the start work from the event loop right after construction, once,
    // since TimerStartTimer stops its own timer.
    TimerStart->setInterval(1);
    connect(TimerStart, &QTimer::timeout, this, &TNewVer::TimerStartTimer);
    TimerClose = new QTimer(this);
    TimerClose->setInterval(1000);
    connect(TimerClose, &QTimer::timeout, this, &TNewVer::TimerCloseTimer);
    TimerLink = new QTimer(this);
    TimerLink->setInterval(100);
    connect(TimerLink, &QTimer::timeout, this, &TNewVer::TimerLinkTimer);
    TimerStart->start();
    TimerClose->start();
    TimerLink->start();
    // Called once now, so the link has its colour before the first 100 ms tick.
    TimerLinkTimer();
}

QRect TNewVer::CentreOf(const QRect& rect) const {
    // A 1 by 1 rectangle at the centre: for (1595, 5, 320x68), right is 1914 and bottom 72, so the
    // centre is (1754, 38).
    return QRect(rect.center(), QSize(1, 1));
}

void TNewVer::TimerStartTimer() {
    TimerStart->stop();
    // The constructor placed the window with move, so pos and size give the full rectangle the
    // animation grows to.
    const QRect full(pos(), size());
    Animation->stop();
    Animation->setStartValue(CentreOf(full));
    Animation->setEndValue(full);
    // Set before show, so the window first appears as a point rather than at full size.
    setGeometry(CentreOf(full));
    show();
    raise();
    Animation->start();
    // Gives activation back to the owner window after the notification is raised.
    if (owner_) owner_->activateWindow();
}

void TNewVer::TimerCloseTimer() {
    --CloseTicksLeft;
    // With 1000 ms ticks and 11 at program start, the eleventh tick, about eleven seconds after
    // construction, reaches 0.
    if (CloseTicksLeft != 0) return;
    TimerClose->stop();
    if (!isVisible()) return;  // closed already: nothing to animate
    const QRect full = geometry();
    Animation->stop();
    Animation->setStartValue(full);
    Animation->setEndValue(CentreOf(full));
    // SingleShotConnection ties the close to this one collapse only; it is disconnected after it
    // fires.
    connect(Animation, &QPropertyAnimation::finished, this, &QWidget::close,
            Qt::SingleShotConnection);
    Animation->start();
}

void TNewVer::TimerLinkTimer() {
    // The global cursor position is mapped into the label's coordinates and polled every 100 ms as
    // the hover test.
    const bool inside = Label2->rect().contains(Label2->mapFromGlobal(QCursor::pos()));
    const QPalette system = QApplication::palette();
    QPalette palette = Label2->palette();
    palette.setColor(QPalette::WindowText,
                     system.color(inside ? QPalette::Highlight : QPalette::WindowText));
    Label2->setPalette(palette);
}

void TNewVer::Label2Click() {
    OpenWithDesktop(address_);
    close();
}

void TNewVer::Button1Click() {
    close();
}

bool TNewVer::eventFilter(QObject* watched, QEvent* event) {
    // Null for events that are not mouse events; it is read only after the type check for a
    // release below.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (watched == Label2) {
        // The link takes its own presses, so they never start a drag below it.
        if (event->type() == QEvent::MouseButtonPress) return true;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                Label2Click();
                return true;
            }
        }
        // A release counts as a click only with the left button and only inside the label, so
        // dragging off the label before releasing opens nothing.
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
            Label2->rect().contains(mouse->position().toPoint())) {
            Label2Click();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // For the drag handles, every mouse press, move and release is consumed here.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            FormMouseDown(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            FormMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            FormMouseUp();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void TNewVer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void TNewVer::FormMouseDown(QMouseEvent* event) {
    // Right-button presses start no drag.
    if (event->button() == Qt::RightButton) return;
    const QPoint at = event->globalPosition().toPoint();
    dx = at.x();
    dy = at.y();
    dragging = true;
}

void TNewVer::FormMouseMove(QMouseEvent* event) {
    if (!dragging) return;
    const QPoint at = event->globalPosition().toPoint();
    // Moves the window by the cursor's movement since the last event, then makes the new cursor
    // point the base. For example, a move from (100, 50) to (104, 48) shifts the window 4 right
    // and 2 up.
    move(x() + at.x() - dx, y() + at.y() - dy);
    dx = at.x();
    dy = at.y();
}

void TNewVer::FormMouseUp() {
    dragging = false;
}

}  // namespace ui
