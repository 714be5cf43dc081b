/*
 * Exercises the about box through its named child widgets. The fixture makes a fresh box for each
 * test, with a temporary folder as the program folder. It catches desktop opens in a list, and
 * TearDown clears every hook and the tick clock, so one test cannot leak into the next. The tests
 * cover layout and texts, colours under each installed style, the painting of the matrix
 * animation, the panel that slides aside to show a hidden picture, window dragging, the Info
 * menu's reopen guard, opening links and the license, and closing. A few tests also check the
 * online help opener and SVG rendering.
 */
#include "ui/aboutbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "about/weblinks.h"
#include "ui/desktopopen.h"
#include "ui/messagebox.h"
#include "ui/onlinehelp.h"
#include "ui/svgpicture.h"

namespace {

using namespace Qt::StringLiterals;

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The third argument is the folder in which the box looks for license.txt.
        box = new AboutBox(u"Imagoreel"_s, u"2.6"_s, folder.path());
        // Every URL the box would hand to the desktop lands in opened instead.
        ui::SetDesktopOpenHook([this](const QUrl& url) { opened << url; });
    }
    void TearDown() override {
        ui::SetDesktopOpenHook({});
        ui::SetMessageBoxHook({});
        AboutBox::SetTickClock({});
        // The box may already be null when a test closed and freed it, and deleting null does
        // nothing.
        delete box.data();
    }

    template <typename T = QWidget>
    T* Control(const char* name) {
        // A missing name fails the test with that name, and the null is still returned.
        T* widget = box->findChild<T*>(QLatin1StringView(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static void Mouse(QWidget* target, QEvent::Type type, QPoint global,
                      Qt::MouseButton button = Qt::LeftButton) {
        // After a release no button is held any more. A move reports no triggering button but
        // keeps the held one, as during a real drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so its effect can be checked on the next
        // line.
        QCoreApplication::sendEvent(target, &event);
    }

    // Press, release, double-click and release, at (5,5) inside the target: the sequence a real
    // double-click produces.
    static void DoubleClick(QWidget* target) {
        const QPoint global = target->mapToGlobal(QPoint(5, 5));
        Mouse(target, QEvent::MouseButtonPress, global);
        Mouse(target, QEvent::MouseButtonRelease, global);
        Mouse(target, QEvent::MouseButtonDblClick, global);
        Mouse(target, QEvent::MouseButtonRelease, global);
    }

    QTemporaryDir folder;
    // QPointer becomes null once the box is deleted, which the closing tests read.
    QPointer<AboutBox> box;
    QList<QUrl> opened;
};

TEST_F(AboutBoxTest, CaptionTextsMenuAndAccessibleNames) {
    EXPECT_EQ(box->windowTitle(), u"About Imagoreel"_s);
    EXPECT_EQ(box->size(), QSize(446, 374));
    EXPECT_EQ(Control<QLabel>("Label2")->text(), u"Imagoreel 2.6"_s);
    EXPECT_EQ(Control<QPushButton>("BitBtn1")->text(), u"OK"_s);
    EXPECT_EQ(Control<QPushButton>("BitBtn2")->text(), u"Info"_s);
    EXPECT_EQ(Control("Panel1")->geometry(), QRect(48, 42, 350, 291));
    // The hidden picture is centred and covered by the panel.
    EXPECT_EQ(Control("PanelEgg")->geometry(), QRect(61, 77, 324, 220));
    EXPECT_FALSE(Control("PanelEgg")->isVisibleTo(box));

    QStringList items;
    for (QAction* a : Control<QMenu>("PopupMenu1")->actions()) items << a->text();
    EXPECT_EQ(items,
              (QStringList{u"Acknowledgements..."_s, u"How to uninstall..."_s, u"License..."_s}));

    // Every child widget counts here, hidden ones too.
    EXPECT_FALSE(box->accessibleName().isEmpty());
    for (QWidget* w : box->findChildren<QWidget*>())
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    EXPECT_EQ(Control<QLabel>("Label5")->toolTip(), about::HomePageAddress(about::ServerHost()));
}

// The window, its panel and its buttons keep their colours under every style.
TEST_F(AboutBoxTest, BlackUnderEveryStyle) {
    // Stops the animation, so it cannot paint over the sampled pixels between grabs.
    Control<QTimer>("tmTimer")->stop();
    const QString original = QApplication::style()->name();
    for (const QString& style : QStyleFactory::keys()) {
        SCOPED_TRACE(style.toStdString());
        QApplication::setStyle(style);
        const QImage image = box->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // The grabbed image is in device pixels, so logical points are scaled. At ratio 2,
        // (53,242) reads pixel (106,484).
        auto at = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * dpr); };
        EXPECT_EQ(at(2, 2), QColor(Qt::black));     // the window
        EXPECT_EQ(at(53, 242), QColor(Qt::black));  // the panel, left of the icon
        // A grey value below 64 means a dark button face.
        EXPECT_LT(qGray(at(102, 271).rgb()), 64);   // the face of "OK"
        int brightest = 0;                          // the product name is white
        // Scans a strip 203 by 20 pixels for its brightest point, where the white name must be.
        for (int x = 97; x < 300; ++x)
            for (int y = 164; y < 184; ++y) brightest = qMax(brightest, qGray(at(x, y).rgb()));
        EXPECT_GT(brightest, 200);
    }
    // Puts the application style back for the tests that follow.
    QApplication::setStyle(original);
}

// Each tick marks the cells it drew; the next paint draws them over what the
// window already shows, so the characters build up on screen.
TEST_F(AboutBoxTest, PaintsTheCellsTheAnimationDrewInShadesOfGreen) {
    box->show();  // the first resize starts the animation over
    // With the timer stopped, only the explicit StepMatrix calls advance the animation.
    Control<QTimer>("tmTimer")->stop();
    for (int tick = 0; tick < 30; ++tick) {
        box->StepMatrix();
        ASSERT_GT(box->Matrix().ChangedCellCount(), 0u);
        // Runs the paint, which must use up every marked cell.
        QCoreApplication::processEvents();
        ASSERT_EQ(box->Matrix().ChangedCellCount(), 0u);  // painted, not kept
    }
    // Grabs what the screen shows rather than repainting the widget, so cells drawn in earlier
    // ticks are still there.
    const QImage image =
        box->screen()->grabWindow(box->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    int green = 0, other = 0;
    for (int y = 0; y < 40; ++y)  // the strip above the panel
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(Qt::black)) continue;
            (c.green() >= c.red() && c.green() >= c.blue() ? green : other)++;
        }
    // Some cells must be drawn, and every drawn one must have green as its strongest channel.
    EXPECT_GT(green, 100);
    EXPECT_EQ(other, 0);
}

TEST_F(AboutBoxTest, HiddenPictureSlidesOutAndTheDoubleClickBringsThePanelBack) {
    QWidget* panel = Control("Panel1");
    QWidget* egg = Control("PanelEgg");
    // A double-click on Image1 starts the slide and shows the hidden picture under the panel.
    DoubleClick(Control("Image1"));
    ASSERT_TRUE(box->IsEggSliding());
    EXPECT_TRUE(egg->isVisibleTo(box));
    int steps = 0;
    // The cap of 1000 steps makes a slide that never ends fail instead of hang.
    while (box->IsEggSliding() && steps < 1000) {
        box->SlidePanel();
        ++steps;
    }
    // After 79 steps the panel is at 48 + 79·5 = 443, still inside the window. The 80th step takes
    // it to 448.
    EXPECT_EQ(steps, 80);  // 5 pixels a step from 48 until past the client width of 446
    EXPECT_EQ(panel->pos(), QPoint(448, 42));
    EXPECT_GT(panel->x(), box->width());

    // A double-click on the hidden picture puts the panel back at once and hides the picture.
    DoubleClick(Control("ImageEgg"));
    EXPECT_EQ(panel->pos(), QPoint(48, 42));
    EXPECT_FALSE(egg->isVisibleTo(box));
}

TEST_F(AboutBoxTest, DoubleClicksWhileSlidingAreIgnored) {
    QWidget* panel = Control("Panel1");
    DoubleClick(Control("Image1"));
    // One step moves the panel from 48 to 53.
    box->SlidePanel();
    // Ignored: the picture stays visible and the slide goes on.
    DoubleClick(Control("ImageEgg"));
    EXPECT_TRUE(Control("PanelEgg")->isVisibleTo(box));
    EXPECT_TRUE(box->IsEggSliding());
    DoubleClick(Control("Image1"));
    // A second double-click on Image1 does not restart the slide either, so the panel stays at 53.
    EXPECT_EQ(panel->pos(), QPoint(53, 42));
    box->SlidePanel();
    // The next step carries on from 53.
    EXPECT_EQ(panel->pos(), QPoint(58, 42));
}

TEST_F(AboutBoxTest, DraggedByBackgroundPanelAndPicturesButNotByButtonsOrRightButton) {
    box->move(100, 100);
    struct Case {
        const char* control;
        Qt::MouseButton button;
        bool drags;
    };
    // The background picture, the panel (middle button included), a label and the icon drag the
    // window. The right button, the buttons, the link label and the bevel do not.
    for (const Case& c :
         {Case{"Image2", Qt::LeftButton, true}, Case{"Panel1", Qt::MiddleButton, true},
          Case{"Label2", Qt::LeftButton, true}, Case{"Image1", Qt::LeftButton, true},
          Case{"Image2", Qt::RightButton, false}, Case{"BitBtn1", Qt::LeftButton, false},
          Case{"Label5", Qt::LeftButton, false}, Case{"Bevel1", Qt::LeftButton, false}}) {
        SCOPED_TRACE(c.control);
        QWidget* target = Control(c.control);
        const QPoint start = box->pos();
        const QPoint from = target->mapToGlobal(QPoint(4, 4));
        Mouse(target, QEvent::MouseButtonPress, from, c.button);
        Mouse(target, QEvent::MouseMove, from + QPoint(30, 20), c.button);
        Mouse(target, QEvent::MouseMove, from + QPoint(35, 10), c.button);
        // The window ends up offset by the last point minus the press point, (35,10), not by the
        // sum of the moves.
        Mouse(target, QEvent::MouseButtonRelease, from + QPoint(35, 10), c.button);
        EXPECT_EQ(box->pos() - start, c.drags ? QPoint(35, 10) : QPoint(0, 0));
        // After the release, a move no longer drags.
        Mouse(target, QEvent::MouseMove, from + QPoint(90, 90), c.button);  // released: no drag
        EXPECT_EQ(box->pos() - start, c.drags ? QPoint(35, 10) : QPoint(0, 0));
        // Moves the window back, so each case starts from the same place.
        box->move(start);
    }
    // The window itself drags too.
    const QPoint from = box->mapToGlobal(QPoint(10, 10));
    Mouse(box, QEvent::MouseButtonPress, from);
    Mouse(box, QEvent::MouseMove, from + QPoint(2, 5));
    Mouse(box, QEvent::MouseButtonRelease, from + QPoint(2, 5));
    // Starts at 100,100 and moves by (2,5).
    EXPECT_EQ(box->pos(), QPoint(102, 105));
}

TEST_F(AboutBoxTest, InfoMenuDoesNotReopenWithin100MsOfClosing) {
    quint32 now = 1000;
    // The box reads its time from this clock, so each click's time is set by hand.
    AboutBox::SetTickClock([&now] { return now; });
    auto* menu = Control<QMenu>("PopupMenu1");
    auto* info = Control<QPushButton>("BitBtn2");
    int shown = 0;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        ++shown;
        // Closes the menu from the event loop, so each click returns to the loop.
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    box->show();
    struct Click {
        quint32 at;
        int shownAfter;
    };
    // Each menu closes at the time of its click, as the clock stands still.
    for (const Click& c : {Click{1000, 1}, Click{1050, 1}, Click{1060, 2}, Click{1160, 3},
                           Click{1259, 3}, Click{1260, 4}}) {
        now = c.at;
        QTest::mouseClick(info, Qt::LeftButton);
        EXPECT_EQ(shown, c.shownAfter) << "click at " << c.at;
    }
}

TEST_F(AboutBoxTest, LinksOpenTheMakersPages) {
    const QString host = about::ServerHost();
    auto* menu = Control<QMenu>("PopupMenu1");
    // The first two menu items open the credits and the uninstall pages.
    menu->actions().at(0)->trigger();
    menu->actions().at(1)->trigger();
    // The link is reached with Tab after "Info"; Tab inside it picks the
    // address and Enter follows it.
    box->show();
    // The box must be the active window, or the key clicks would not move the focus.
    QApplication::setActiveWindow(box);
    Control("BitBtn2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Control("Label5"));
    // Tab inside the link stays on it and picks the address.
    QTest::keyClick(Control("Label5"), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Control("Label5"));
    QTest::keyClick(Control("Label5"), Qt::Key_Return);
    // Addresses in the order the three ways were used.
    EXPECT_EQ(opened,
              (QList<QUrl>{QUrl(about::CreditsAddress(host)), QUrl(about::UninstallAddress(host)),
                           QUrl(about::HomePageAddress(host))}));
}

TEST_F(AboutBoxTest, LicenseOpensLicenseTxtOfTheProgramFolderOrSaysFileNotFound) {
    QStringList boxes;
    // Records "title|text", checks the critical icon, and accepts the box so nothing waits for a
    // user.
    ui::SetMessageBoxHook([&](QMessageBox& b) {
        boxes << b.windowTitle() + u'|' + b.text();
        EXPECT_EQ(b.icon(), QMessageBox::Critical);
        b.accept();
    });
    box->show();
    QAction* license = Control<QMenu>("PopupMenu1")->actions().at(2);
    const QString path = folder.filePath(u"license.txt"_s);

    license->trigger();  // missing
    EXPECT_EQ(boxes, QStringList{u"License|File not found!"_s});
    EXPECT_TRUE(opened.isEmpty());

    // A link to a missing file counts as missing, so a second box appears.
    QFile::link(folder.filePath(u"gone.txt"_s), path);  // a link to nothing
    license->trigger();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(opened.isEmpty());
    QFile::remove(path);

    QFile file(folder.filePath(u"terms with space.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The target name has a space in it.
    ASSERT_TRUE(QFile::link(file.fileName(), path));  // a link to a file
    license->trigger();
    ASSERT_EQ(opened.size(), 1);
    // The URL opened is license.txt itself, not the file it links to.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(box->isVisible());  // the about box stays
}

TEST_F(AboutBoxTest, EscapeOnEitherButtonAndOkCloseAndFreeTheBox) {
    for (const char* how : {"BitBtn1", "BitBtn2", "OK"}) {
        SCOPED_TRACE(how);
        // Makes a new box when the previous round freed the old one.
        if (!box) box = new AboutBox(u"Imagoreel"_s, u"2.6"_s, folder.path());
        box->show();
        if (QByteArray(how) == "OK") {
            Control<QPushButton>("BitBtn1")->click();
        } else {
            QWidget* button = Control(how);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Escape);
        }
        EXPECT_FALSE(box->isVisible());
        // The box is freed through a posted deferred delete. Sending those events here makes the
        // free show through the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull());
    }
}

TEST(ShowAboutBoxTest, ShowsModallyAndFreesItself) {
    QWidget mainWindow;
    mainWindow.show();
    QString title;
    // This runs while ShowAboutBox is still waiting, since the box has to be the active modal
    // widget by then.
    QTimer::singleShot(0, &mainWindow, [&] {
        auto* shown = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        title = shown->windowTitle();
        shown->findChild<QPushButton*>(u"BitBtn1"_s)->click();
    });
    ShowAboutBox(&mainWindow);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(title.startsWith(u"About "_s));
    // No about box is left as a child of the main window.
    EXPECT_TRUE(mainWindow.findChildren<AboutBox*>().isEmpty());
}

TEST(OnlineHelpTest, OpensTheHelpPageThroughTheDesktop) {
    QList<QUrl> opened;
    ui::SetDesktopOpenHook([&](const QUrl& url) { opened << url; });
    ui::OpenOnlineHelp();
    ui::SetDesktopOpenHook({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), ui::OnlineHelpPage());
    EXPECT_TRUE(ui::OnlineHelpPage().startsWith(u"http://"_s + about::ServerHost() + u"/help/"_s));
}

TEST(SvgPictureTest, RendersAtTheDevicePixelRatio) {
    const QPixmap logo = ui::RenderSvgPicture(u":/about/logo.svg"_s, QSize(344, 105), 2.0);
    // A ratio of 2 doubles the pixel size: 344x105 becomes 688x210.
    EXPECT_EQ(logo.size(), QSize(688, 210));
    EXPECT_EQ(logo.devicePixelRatio(), 2.0);
    const QImage image = logo.toImage();
    // The logo's corner is fully opaque.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 255);
    for (const char* picture : {":/about/cat.svg", ":/about/arrow.svg", ":/about/imagoreel.svg"})
        EXPECT_FALSE(ui::RenderSvgPicture(QString::fromLatin1(picture), QSize(16, 16), 1.0)
                         .toImage()
                         .isNull());
}

}  // namespace
