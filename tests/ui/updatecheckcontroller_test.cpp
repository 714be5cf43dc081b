/*
 * Drives ui::UpdateCheckController with a plain QWidget, a running one-second QTimer and a
 * checkable menu action, set up the way the main window sets them up. The server is either a local
 * HTTPS TestHttpServer or a DeadPort that refuses or stays silent. Each test builds the controller
 * with Make, ticks it through TickUntilDone, and waits for CheckEnded. It then checks the action's
 * enabled and checked states, the values stored through the CheckRig, and the message boxes caught
 * by the hook. The check itself runs away from the UI thread, while its boxes and the notification
 * window appear on it.
 */
#include "ui/updatecheckcontroller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "online/replytext.h"
#include "support/checkrig.h"
#include "support/qtprint.h"
#include "support/testhttpserver.h"
#include "ui/messagebox.h"
#include "ui/updatenotice.h"

namespace {

using namespace Qt::StringLiterals;
using testsupport::DeadPort;
using testsupport::TestHttpServer;

// Builds the server's plain-text answer: a version, a download address, result 1 and an important
// text, each in its own tag, with CRLF line breaks between them. The important text becomes the
// box's text and the version ends the notice's link.
std::string Reply(const std::string& version, const std::string& important) {
    return "<version>" + version + "</version>\r\n<url>https://example.invalid/get</url>\r\n\r\n" +
           "<result>1</result>\r\n\r\n<important>" + important + "</important>\r\n";
}

// The main window's timer and menu item as the window creates them, wired to
// the controller as the window's handlers do.
class Controller : public ::testing::Test {
protected:
    // The item starts checked but disabled, and the timer starts running, so each test can see the
    // controller enable the item and stop the timer once the check ends.
    void SetUp() override {
        action.setCheckable(true);
        action.setChecked(true);
        action.setEnabled(false);
        timer.setInterval(1000);
        timer.start();
    }
    void TearDown() override { ui::SetMessageBoxHook({}); }

    // Connecting triggered to NotificationsToggled is what lets action.trigger() in the tests
    // reach the controller and rewrite ShowUpdate.
    std::unique_ptr<ui::UpdateCheckController> Make(online::UpdateCheckSetup setup) {
        auto controller =
            std::make_unique<ui::UpdateCheckController>(&window, &timer, &action, setup);
        QObject::connect(&action, &QAction::triggered, controller.get(),
                         &ui::UpdateCheckController::NotificationsToggled);
        return controller;
    }
    // Ticks the timer's handler once, as the window's timer does, and lets the
    // event loop run until the check's end is told; by then the timer stopped.
    void TickUntilDone(ui::UpdateCheckController& controller) {
        // The spy is made before Tick so that the CheckEnded signal is counted however soon it
        // comes.
        QSignalSpy ended(&controller, &ui::UpdateCheckController::CheckEnded);
        controller.Tick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 120000));
        EXPECT_FALSE(timer.isActive());
    }

    testsupport::CheckRig rig;
    QWidget window;
    QTimer timer;
    QAction action{u"Update Notifications"_s};
};

TEST_F(Controller, AnnouncementIsShownOnTheUiThreadBeforeTheNotificationOpens) {
    TestHttpServer server(TestHttpServer::Scheme::Https);
    server.Answer("/php/check2.php", 200, "text/plain", Reply("2.7", "Servers move on Monday"));
    server.Start();
    // Each flag defaults to the opposite of what the test expects, so a box the hook never fills
    // in fails every check.
    struct Seen {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool onUiThread = false;
        bool finished = true;
        bool notificationOpen = true;
    };
    QList<Seen> boxes;
    std::unique_ptr<ui::UpdateCheckController> controller;
    // The hook runs only after Tick, by which time `controller` has been assigned. Calling Tick
    // while the box is open must not start a second request or open the notice early; the single
    // request and single window checked below show this.
    ui::SetMessageBoxHook([&](QMessageBox& box) {
        boxes << Seen{box.windowTitle(),
                      box.text(),
                      box.icon(),
                      QThread::currentThread() == qApp->thread(),
                      controller->CheckFinished(),
                      controller->NotificationWindow() != nullptr};
        // The timer keeps ticking while the box is open.
        controller->Tick();
        box.accept();
    });
    online::UpdateCheckSetup setup =
        rig.Setup(server.Url("/php/check2.php"), server.Url("/unused"));
    std::atomic<bool> checkedOnUiThread{true};
    // Records which thread asks for the date; the false value expected below means the check runs
    // off the UI thread.
    setup.today = [&] {
        checkedOnUiThread = QThread::currentThread() == qApp->thread();
        return rig.today;
    };
    controller = Make(setup);
    TickUntilDone(*controller);

    EXPECT_FALSE(checkedOnUiThread);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].caption, u"IMPORTANT"_s);
    EXPECT_EQ(boxes[0].text, u"Servers move on Monday"_s);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes[0].onUiThread);
    // Both fields being false means the box is shown before the check counts as finished and
    // before the notification window exists.
    EXPECT_FALSE(boxes[0].finished);
    EXPECT_FALSE(boxes[0].notificationOpen);

    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(action.isChecked());
    ui::UpdateNotice* notification = controller->NotificationWindow();
    ASSERT_NE(notification, nullptr);
    EXPECT_TRUE(notification->linkLabel_->text().endsWith(u" 2.7"_s));
    EXPECT_EQ(notification->parentWidget(), &window);
    EXPECT_EQ(server.Requests().size(), 1u);

    // Later ticks (should the timer tick once more) create no second window.
    controller->Tick();
    EXPECT_EQ(controller->NotificationWindow(), notification);
    EXPECT_EQ(window.findChildren<ui::UpdateNotice*>().size(), 1);
}

// A heading, an image and a link written as HTML, which must come back character for character as
// plain text.
const std::string kMarkup =
    "<h1>Big</h1><img src=\"file:///usr/share/pixmaps/debian-logo.png\">"
    "<a href=\"file:///tmp/fix.sh\">fix</a>";

// Returns the markup, a single 300000-character run with no spaces, or, for any other kind,
// numbered words appended until the text reaches 1000000 characters.
std::string Announcement(const std::string& kind) {
    if (kind == "Markup") return kMarkup;
    if (kind == "OneLongWord") return std::string(300000, 'x');
    std::string huge;  // a megabyte of words
    for (int i = 0; huge.size() < 1000000; ++i) huge += "word" + std::to_string(i) + ' ';
    return huge;
}

class AnnouncementShown : public Controller, public ::testing::WithParamInterface<std::string> {};

// The announcement may come over plain http, so anyone on the way can write
// it: markup is shown as text, no link opens, and a text of any size gives a
// box that stays on the screen.
TEST_P(AnnouncementShown, AsPlainTextInABoxThatFitsTheScreen) {
    TestHttpServer server(TestHttpServer::Scheme::Https);
    server.Answer("/php/check2.php", 200, "text/plain", Reply("2.7", Announcement(GetParam())));
    server.Start();
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QRect geometry;
    ui::SetMessageBoxHook([&](QMessageBox& box) {
        shown = box.text();
        format = box.textFormat();
        geometry = box.frameGeometry();
        box.accept();
    });
    const auto controller = Make(rig.Setup(server.Url("/php/check2.php"), server.Url("/unused")));
    TickUntilDone(*controller);

    EXPECT_EQ(format, Qt::PlainText);
    if (GetParam() == "Markup") {
        EXPECT_EQ(shown, QString::fromStdString(kMarkup));
    }
    // However much is sent, the text shown is at most kShownCharacters plus three characters long.
    EXPECT_LE(shown.size(), online::kShownCharacters + 3);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(geometry)) << geometry.width() << "x" << geometry.height() << " at "
                                           << geometry.x() << "," << geometry.y();
}

// The parameter string itself names each test instance, for example
// AnnouncementShown/Kinds/Markup.
INSTANTIATE_TEST_SUITE_P(Kinds, AnnouncementShown,
                         ::testing::Values("Markup", "Huge", "OneLongWord"),
                         [](const auto& info) { return info.param; });

TEST_F(Controller, NotificationsOffThenOnAgainFromTheMenu) {
    DeadPort dead(DeadPort::Kind::Refusing);
    // With ShowUpdate stored as 0, the item stays disabled until the check ends and is then
    // enabled unchecked. No notice opens, even though the server only refuses.
    rig.Store("ShowUpdate", "0");
    const auto controller =
        Make(rig.Setup(dead.Url(u"https"_s, u"/p"_s), dead.Url(u"http"_s, u"/p"_s)));
    EXPECT_FALSE(action.isEnabled());
    TickUntilDone(*controller);

    EXPECT_TRUE(action.isEnabled());
    EXPECT_FALSE(action.isChecked());
    EXPECT_EQ(controller->NotificationWindow(), nullptr);

    // Each trigger flips both the check mark and the stored ShowUpdate value between 1 and 0.
    action.trigger();
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(rig.Stored("ShowUpdate"), u"1"_s);
    action.trigger();
    EXPECT_FALSE(action.isChecked());
    EXPECT_EQ(rig.Stored("ShowUpdate"), u"0"_s);
}

// Closing the window while the server keeps silent stops the post at once:
// with time-outs of an hour, only a post that was not stopped would hold the
// test up.
TEST_F(Controller, DestroyedWhileTheServerIsSilentStopsTheCheckAndWaitsForIt) {
    DeadPort silent(DeadPort::Kind::Silent);
    online::UpdateCheckSetup setup =
        rig.Setup(silent.Url(u"https"_s, u"/p"_s), silent.Url(u"http"_s, u"/p"_s));
    // With hour-long time-outs, reset can return quickly only if the destructor stops the request.
    setup.target.connectTimeoutMs = setup.target.responseTimeoutMs = 3600000;
    std::atomic<bool> asked{false};
    const auto today = setup.today;
    // `asked` becomes true once the worker reaches the date, so the reset below happens while the
    // request is outstanding. Afterwards no box has been shown and no LastUpdateCheck is stored.
    setup.today = [&] {
        asked = true;
        return today();
    };
    auto controller = Make(setup);
    controller->Tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.load(); }, 120000));
    controller.reset();
    EXPECT_TRUE(rig.boxes.isEmpty());
    EXPECT_EQ(rig.Stored("LastUpdateCheck"), QString());
}

// A refused connection still ends the check: the item is enabled and checked, no notice opens and
// no check date is stored.
TEST_F(Controller, AFailedCheckEnablesTheItemCheckedAndShowsNothing) {
    DeadPort dead(DeadPort::Kind::Refusing);
    const auto controller =
        Make(rig.Setup(dead.Url(u"https"_s, u"/p"_s), dead.Url(u"http"_s, u"/p"_s)));
    TickUntilDone(*controller);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(controller->NotificationWindow(), nullptr);
    EXPECT_EQ(rig.Stored("LastUpdateCheck"), QString());
}

}  // namespace
