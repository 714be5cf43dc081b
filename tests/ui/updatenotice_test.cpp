/*
 * Tests ui::UpdateNotice, the frameless tool window that announces a new version, by reading its
 * members directly (timers, zoom animation, labels, panels, drag flag) and calling its slots
 * instead of waiting for timers. A notice is built hidden, with a start timer of one millisecond.
 * ZoomIn shows it and animates its geometry from a point at the final rectangle's centre to a
 * 320x68 rectangle at the top right of the primary screen. CountDownToClose spends the shared
 * ui::CloseTicksLeft counter and collapses the window on the last tick. A click or Return on the
 * link passes an address to the desktop-open hook and closes the window. The drag tests press,
 * move and release each part with different buttons.
 */
#include "ui/updatenotice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "online/downloadaddress.h"
#include "support/qtprint.h"
#include "ui/desktopopen.h"
#include "ui/programicon.h"

namespace {

using namespace Qt::StringLiterals;

class NewVer : public ::testing::Test {
protected:
    void SetUp() override {
        // CloseTicksLeft is one shared counter rather than a per-window field, so each test starts
        // it at 11; otherwise ticks spent in one test would carry into the next. With 11, the
        // eleventh CountDownToClose call is the one that closes the window.
        ui::CloseTicksLeft = 11;  // once per process in the program; once per test here
        // The hook collects addresses instead of launching them, so tests can assert which address
        // would open, or that none did.
        ui::SetDesktopOpenHook([this](const QUrl& url) { opened << url; });
        QCursor::setPos(0, 500);  // away from the window
    }
    void TearDown() override { ui::SetDesktopOpenHook({}); }

    // The window after its start tick with the expand animation run to its end.
    std::unique_ptr<ui::UpdateNotice> Shown(const QString& url = u"https://example.invalid/get"_s) {
        // Calls ZoomIn directly rather than waiting for the start timer, then ends the animation,
        // so the window's geometry equals Expected().
        auto window = std::make_unique<ui::UpdateNotice>(&owner, u"Imagoreel"_s, u"2.7"_s, url);
        window->ZoomIn();
        FinishAnimation(*window);
        return window;
    }
    // Setting the current time to the duration applies the end value at once. For the closing
    // animation, that also hides the window.
    static void FinishAnimation(ui::UpdateNotice& window) {
        window.zoomAnimation_->setCurrentTime(window.zoomAnimation_->duration());
    }
    // Returns a 320x68 rectangle 5 pixels in from the right and top of the screen. For a 1920x1080
    // screen at 0,0 that is QRect(1595, 5, 320, 68), since 1920 - 320 - 5 = 1595.
    static QRect Expected() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return QRect(screen.x() + screen.width() - 320 - 5, screen.y() + 5, 320, 68);
    }

    QWidget owner;
    QList<QUrl> opened;
};

TEST_F(NewVer, IsInvisibleUntilItsStartTickThenExpandsFromItsCentre) {
    ui::UpdateNotice window(&owner, u"Imagoreel"_s, u"2.7"_s, u"https://example.invalid/get"_s);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.startTimer_->isActive());
    EXPECT_EQ(window.startTimer_->interval(), 1);

    window.ZoomIn();
    EXPECT_FALSE(window.startTimer_->isActive());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.zoomAnimation_->state(), QAbstractAnimation::Running);
    EXPECT_EQ(window.zoomAnimation_->duration(), 100);
    const QRect start = window.zoomAnimation_->startValue().toRect();
    EXPECT_EQ(window.zoomAnimation_->endValue().toRect(), Expected());
    EXPECT_EQ(start.center(), Expected().center());
    // The start rectangle's area is at most one pixel, so the window grows from a point at the
    // centre of its final place.
    EXPECT_LE(start.width() * start.height(), 1);

    FinishAnimation(window);
    EXPECT_EQ(window.geometry(), Expected());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(NewVer, FramelessOnTopWithoutTaskbarEntryAndItsTexts) {
    const auto window = Shown();
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);  // no taskbar entry
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));

    EXPECT_EQ(window->titleLabel_->text(), u"UPDATE AVAILABLE"_s);
    EXPECT_EQ(window->linkLabel_->text(), u"Click to download Imagoreel 2.7"_s);
    EXPECT_TRUE(window->titleLabel_->font().bold());
    EXPECT_TRUE(window->linkLabel_->font().underline());
    EXPECT_EQ(window->linkLabel_->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->closeButton_->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(window->closeButton_->icon().isNull());
    EXPECT_TRUE(window->closeButton_->text().isEmpty());

    // The layout inside the 320x68 window: the icon is at 4,4, and the link is 230x44 at 67,23,
    // ending at x 297 and y 67. The close button is 22x22 at 297,1, so its right edge is 319 and
    // everything fits inside the window.
    EXPECT_EQ(window->iconLabel_->geometry(), QRect(4, 4, 60, 60));
    // The program's icon fills its square, drawn for the screen's density.
    const QPixmap icon = window->iconLabel_->pixmap();
    EXPECT_EQ(icon.deviceIndependentSize(), QSizeF(60, 60));
    EXPECT_EQ(icon.toImage(),
              ui::ProgramIcon().pixmap(QSize(60, 60), window->devicePixelRatioF()).toImage());
    // An opaque centre pixel shows that the icon really fills its 60x60 square and is not a
    // transparent image.
    EXPECT_EQ(qAlpha(icon.toImage().pixel(icon.width() / 2, icon.height() / 2)), 255);
    EXPECT_EQ(window->linkLabel_->mapTo(window.get(), QPoint(0, 0)), QPoint(67, 23));
    EXPECT_EQ(window->linkLabel_->size(), QSize(230, 44));
    EXPECT_EQ(window->closeButton_->mapTo(window.get(), QPoint(0, 0)), QPoint(297, 1));
    EXPECT_EQ(window->closeButton_->size(), QSize(22, 22));

    EXPECT_EQ(window->closeButton_->accessibleName(), u"Close"_s);
    EXPECT_EQ(window->linkLabel_->accessibleName(), window->linkLabel_->text());
    EXPECT_FALSE(window->iconLabel_->accessibleName().isEmpty());
}

TEST_F(NewVer, LinkColourFollowsThePointer) {
    const auto window = Shown();
    const QPalette system = QApplication::palette();
    // Moves the real cursor to a point given in label coordinates and calls
    // HighlightLinkUnderMouse, which the 100 ms linkTimer would otherwise call. It returns the
    // label's text colour.
    const auto colourWith = [&window](const QPoint& labelPoint) {
        QCursor::setPos(window->linkLabel_->mapToGlobal(labelPoint));
        window->HighlightLinkUnderMouse();
        return window->linkLabel_->palette().color(QPalette::WindowText);
    };
    // Without this check, a palette where both colours are the same would let every expectation
    // below pass.
    ASSERT_NE(system.color(QPalette::Highlight), system.color(QPalette::WindowText));
    EXPECT_EQ(window->linkTimer_->interval(), 100);
    // The label is 230x44, so x from 0 to 229 and y from 0 to 43 count as under the pointer, while
    // x 230, y 44 and x -1 do not.
    EXPECT_EQ(colourWith({115, 22}), system.color(QPalette::Highlight));
    EXPECT_EQ(colourWith({0, 0}), system.color(QPalette::Highlight));  // left and top edges inside
    EXPECT_EQ(colourWith({229, 43}), system.color(QPalette::Highlight));
    EXPECT_EQ(colourWith({230, 22}), system.color(QPalette::WindowText));  // right edge outside
    EXPECT_EQ(colourWith({115, 44}), system.color(QPalette::WindowText));  // bottom edge outside
    EXPECT_EQ(colourWith({-1, 22}), system.color(QPalette::WindowText));
}

TEST_F(NewVer, ClosesItselfOnTheEleventhTickCollapsingToItsCentre) {
    const auto window = Shown();
    // With a 1000 ms timer and 11 ticks, the notice stays up about eleven seconds.
    EXPECT_EQ(window->closeTimer_->interval(), 1000);
    for (int tick = 1; tick <= 10; ++tick) window->CountDownToClose();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui::CloseTicksLeft, 1);

    window->CountDownToClose();
    EXPECT_EQ(ui::CloseTicksLeft, 0);
    EXPECT_FALSE(window->closeTimer_->isActive());
    // Closing reuses the zoom animation, now ending at the same centre, and the window stays
    // visible until it finishes.
    EXPECT_EQ(window->zoomAnimation_->state(), QAbstractAnimation::Running);
    EXPECT_EQ(window->zoomAnimation_->endValue().toRect().center(), Expected().center());
    FinishAnimation(*window);
    EXPECT_FALSE(window->isVisible());
}

// After the close button, further ticks must not show the window again. Any animation a tick
// starts is finished, so a brief reopening would be caught. The close timer ends stopped and
// nothing is opened.
TEST_F(NewVer, ClosedByItsButtonItStaysClosed) {
    const auto window = Shown();
    for (int tick = 1; tick <= 3; ++tick) window->CountDownToClose();
    window->closeButton_->click();
    EXPECT_FALSE(window->isVisible());
    for (int tick = 4; tick <= 20; ++tick) {
        window->CountDownToClose();
        if (window->zoomAnimation_->state() == QAbstractAnimation::Running)
            FinishAnimation(*window);
        EXPECT_FALSE(window->isVisible()) << "tick " << tick;
    }
    EXPECT_FALSE(window->closeTimer_->isActive());
    EXPECT_TRUE(opened.isEmpty());
}

// One address as the server sent it, paired with the address the click is expected to open.
struct LinkCase {
    const char* fromServer;
    const char* opened;  // nullptr: the maker's home page
};

class NewVerLink : public NewVer, public ::testing::WithParamInterface<LinkCase> {};

// A press and release at the label's centre stand for a real click. The address given is opened
// unchanged for http and https, and the home page is opened for an empty string, a file URL or a
// bare path.
TEST_P(NewVerLink, AClickOpensTheDownloadAndCloses) {
    const auto window = Shown(QString::fromUtf8(GetParam().fromServer));
    const QPoint centre = window->linkLabel_->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, window->linkLabel_->mapToGlobal(centre),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, window->linkLabel_->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->linkLabel_, &press);
    QApplication::sendEvent(window->linkLabel_, &release);

    const QUrl expected =
        GetParam().opened ? QUrl(QString::fromUtf8(GetParam().opened)) : online::MakerHomePage();
    EXPECT_EQ(opened, QList<QUrl>{expected});
    EXPECT_FALSE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, NewVerLink,
    ::testing::Values(LinkCase{"https://example.invalid/get", "https://example.invalid/get"},
                      LinkCase{"http://example.invalid/x.tar.gz",
                               "http://example.invalid/x.tar.gz"},
                      LinkCase{"", nullptr}, LinkCase{"file:///bin/sh", nullptr},
                      LinkCase{"/usr/bin/xterm", nullptr}));

// Return on the focused link opens one address and closes the window. Escape on a fresh window
// closes it, and the opened count stays at 1.
TEST_F(NewVer, TheKeyboardReachesTheLinkAndClosesTheWindow) {
    auto window = Shown();
    window->linkLabel_->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window->linkLabel_, &enter);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(window->isVisible());

    window = Shown();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(opened.size(), 1);
}

// --- Dragging ----------------------------------------------------------------

enum class Part { Background, Icon, Heading, CloseColumn, TextArea, Link };

// Which part is pressed, with which button, and whether the window is expected to follow.
struct DragCase {
    const char* name;
    Part part;
    Qt::MouseButton button;
    bool moves;
};

class NewVerDrag : public NewVer, public ::testing::WithParamInterface<DragCase> {};

// Maps each Part to the member widget it names; the final nullptr is only for values outside the
// enum.
QWidget* PartOf(const ui::UpdateNotice& window, Part part) {
    switch (part) {
        case Part::Background:
            return window.frame_;
        case Part::Icon:
            return window.iconLabel_;
        case Part::Heading:
            return window.titleLabel_;
        case Part::CloseColumn:
            return window.closePanel_;
        case Part::TextArea:
            return window.textPanel_;
        case Part::Link:
            return window.linkLabel_;
    }
    return nullptr;
}

// The pointer at `global` on the screen; the local position is where it falls
// on `target` at that moment.
void Send(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    // The local position is worked out from where `target` is at that moment, which moves during a
    // drag, as it would for a real pointer.
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The window ends at `before` plus the last offset (-50,40), whatever the move in between. Its
// size is unchanged and dragging_ is cleared on release. A buttonless move afterwards leaves it in
// place, and no address opens.
TEST_P(NewVerDrag, PressMoveAndReleaseCarryTheWindow) {
    const auto window = Shown();
    QWidget* target = PartOf(*window, GetParam().part);
    const Qt::MouseButton button = GetParam().button;
    const QPoint before = window->pos();
    // Inside the text area but below the heading and left of the link's middle.
    const QPoint at =
        target->mapToGlobal(GetParam().part == Part::TextArea ? QPoint(1, 20) : QPoint(2, 2));
    Send(target, QEvent::MouseButtonPress, at, button, button);
    Send(target, QEvent::MouseMove, at + QPoint(-30, 12), Qt::NoButton, button);
    Send(target, QEvent::MouseMove, at + QPoint(-50, 40), Qt::NoButton, button);
    Send(target, QEvent::MouseButtonRelease, at + QPoint(-50, 40), button, Qt::NoButton);
    EXPECT_FALSE(window->dragging_);
    EXPECT_EQ(window->pos(), GetParam().moves ? before + QPoint(-50, 40) : before);
    EXPECT_EQ(window->size(), QSize(320, 68));

    // After the release, moving the pointer leaves the window where it is.
    const QPoint after = window->pos();
    Send(target, QEvent::MouseMove, at + QPoint(-90, 90), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window->pos(), after);
    EXPECT_TRUE(opened.isEmpty());
}

// Left or middle presses on the background, icon, heading or close column carry the window; right
// presses, the link, and the text area around the labels do not.
INSTANTIATE_TEST_SUITE_P(
    Parts, NewVerDrag,
    ::testing::Values(DragCase{"BackgroundLeft", Part::Background, Qt::LeftButton, true},
                      DragCase{"IconLeft", Part::Icon, Qt::LeftButton, true},
                      DragCase{"HeadingLeft", Part::Heading, Qt::LeftButton, true},
                      DragCase{"CloseColumnLeft", Part::CloseColumn, Qt::LeftButton, true},
                      DragCase{"IconMiddle", Part::Icon, Qt::MiddleButton, true},
                      DragCase{"BackgroundRight", Part::Background, Qt::RightButton, false},
                      DragCase{"HeadingRight", Part::Heading, Qt::RightButton, false},
                      DragCase{"Link", Part::Link, Qt::LeftButton, false},
                      DragCase{"TextAreaAroundTheLabels", Part::TextArea, Qt::LeftButton, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
