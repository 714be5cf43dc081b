/*
 * Runs the feedback window against local servers: test HTTP servers answering with chosen
 * statuses, a port that refuses connections, and the maker's server. The fixture sets the app
 * identity once and catches every message box. For each box it records title, text, icon and
 * whether an override cursor was set, then clicks OK. Send clicks the send button, waits for
 * IsSending to clear, and then runs deferred deletes, so a window that freed itself reads as null.
 * The tables cover the fields sent and the box that follows, closing during a post, choosing with
 * mouse and keys, Escape, layout and limits, the modal run, and the real server.
 */
#include "ui/feedbackwindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <atomic>
#include <functional>

#include "about/identity.h"
#include "support/makerserver.h"
#include "support/qtprint.h"
#include "support/testcertificates.h"
#include "support/testhttpserver.h"
#include "ui/choicepanel.h"
#include "ui/messagebox.h"

namespace {

using testsupport::DeadPort;
using testsupport::TestHttpServer;
using Scheme = TestHttpServer::Scheme;

const QString kPath = QStringLiteral("/php/feedback.php");
// Both box texts are compared exactly, line breaks included.
const QString kSuccess = QStringLiteral("Your feedback is received.\n\nThank you!");
const QString kFailure = QStringLiteral(
    "Something went wrong. Your feedback could not be delivered.\n\nPlease try again later.");

// The fields of a form body in their order, decoded.
QStringList DecodedFields(const std::string& body) {
    QString text = QString::fromStdString(body);
    text.replace(QLatin1Char('+'), QStringLiteral("%20"));
    QStringList fields;
    // Keeps the fields in their order, which the tests compare.
    for (const auto& [name, value] : QUrlQuery(text).queryItems(QUrl::FullyDecoded))
        fields << name + QLatin1Char('=') + value;
    return fields;
}

// What one message box showed. cursorWasBusy tells whether an override cursor was still set while
// it showed.
struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool cursorWasBusy = false;
};

// Opens the window, answers every box with OK and keeps what the boxes said.
class FeedbackWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once for the whole suite, before any window is made.
        about::InitAppIdentity(QCoreApplication::applicationFilePath());
    }

    void SetUp() override {
        ui::SetMessageBoxHook([this](QMessageBox& box) {
            boxes.push_back({box.windowTitle(), box.text(), box.icon(),
                             QGuiApplication::overrideCursor() != nullptr});
            // Clicking OK lets the box return without a user.
            box.button(QMessageBox::Ok)->click();
        });
    }
    void TearDown() override {
        ui::SetMessageBoxHook({});
        // Waits up to 20 s for a running post to end before the window is deleted. A window
        // already gone counts as done.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form || !form->IsSending(); }, 20000));
        delete form.data();
    }

    void Open(const QString& secureUrl, const QString& plainUrl) {
        form = new ui::FeedbackWindow(
            nullptr,
            {secureUrl, plainUrl, 3000, 3000, {testsupport::SharedTestCertificates().caFile}});
        form->show();
        // Clicks and keys only reach the window once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    // Opens the window for `https`, which answers "OK", with a text typed in.
    void OpenWithTextFor(TestHttpServer& https) {
        https.Answer(kPath.toStdString(), 200, "text/plain", "OK");
        https.Start();
        // Nothing here answers on the plain address, so only the secure server can take the post.
        Open(https.Url(kPath.toStdString()), QStringLiteral("http://127.0.0.1:1/x"));
        Child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("Nice"));
    }
    template <typename T>
    T* Child(const char* name) {
        // Unlike the about box test, a missing name is not checked here: the result is just null.
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    // Clicks "Send" and waits until the window is done with it: a check that
    // fails answers at once, a post once its result box has been answered.
    void Send() {
        QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form || !form->IsSending(); }, 20000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<ui::FeedbackWindow> form;
    std::vector<Box> boxes;
};

// --- The send procedure ------------------------------------------------------

enum class Choice { None, Like, Dislike };

// One send scenario: what the user enters, how both servers answer, and what must come of it.
struct SendCase {
    const char* name;
    Choice choice;
    const char* text;
    // The text typed into the e-mail field.
    const char* address;
    // The secure server's answer; status 0: the secure port refuses connections.
    int secureStatus;
    std::string secureReply;
    // The status the plain server answers with, always with the text "OK".
    int plainStatus;
    // What reached a server ("secure", "plain" or "none") and with which fields
    // after the three common ones.
    const char* reachedBy;
    QStringList fields;
    // The box shown ("" for none) and whether the window stays open.
    QString box;
    bool staysOpen;
};

void PrintTo(const SendCase& c, std::ostream* os) {
    *os << c.name;
}

class SendProcedure : public FeedbackWindowTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendProcedure, SendsTheFieldsAndTellsTheOutcome) {
    const SendCase& c = GetParam();
    TestHttpServer https(Scheme::Https), http(Scheme::Http);
    https.Answer(kPath.toStdString(), c.secureStatus, "text/plain", c.secureReply);
    http.Answer(kPath.toStdString(), c.plainStatus, "text/plain", "OK");
    https.Start();
    http.Start();
    DeadPort refusing(DeadPort::Kind::Refusing);
    // With status 0 the secure address is the refusing port, so the window has to fall back to
    // plain HTTP.
    Open(c.secureStatus ? https.Url(kPath.toStdString())
                        : refusing.Url(QStringLiteral("https"), kPath),
         http.Url(kPath.toStdString()));

    // Clicking the like picture chooses like. Clicking the dislike panel chooses dislike.
    if (c.choice == Choice::Like) QTest::mouseClick(Child<QLabel>("Image1"), Qt::LeftButton);
    if (c.choice == Choice::Dislike)
        QTest::mouseClick(Child<ui::ChoicePanel>("Panel5"), Qt::LeftButton);
    Child<QPlainTextEdit>("Memo1")->setPlainText(QString::fromUtf8(c.text));
    Child<QLineEdit>("Edit1")->setText(QString::fromUtf8(c.address));
    Send();

    const std::vector<TestHttpServer::Request> secure = https.Requests(), plain = http.Requests();
    const std::string reached = std::string(c.reachedBy);
    // The secure server gets a request only when it is reachable and something is sent at all.
    EXPECT_EQ(secure.size(), c.secureStatus && reached != "none" ? 1u : 0u);
    // Plain HTTP gets a request when the case says so, or when the secure port refuses and
    // something is sent. A secure reply, even one refused as "ok" or status 500, is final and
    // never retried over plain HTTP.
    EXPECT_EQ(plain.size(), reached == "plain" || (reached != "none" && !c.secureStatus) ? 1u : 0u);
    if (reached != "none") {
        const std::string& body = reached == "secure" ? secure.at(0).body : plain.at(0).body;
        // Every body starts with cmd, appname and version, in that order.
        EXPECT_EQ(DecodedFields(body), (QStringList{QStringLiteral("cmd=feedback"),
                                                    QStringLiteral("appname=ZELPRAM - Imagoreel"),
                                                    QStringLiteral("version=2.6")} +
                                        c.fields));
    }
    if (c.box.isEmpty()) {
        EXPECT_TRUE(boxes.empty());
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        // A success box is titled Success with the information icon. Any other box is titled
        // Failure with the critical icon.
        EXPECT_EQ(boxes[0].title,
                  c.box == kSuccess ? QStringLiteral("Success") : QStringLiteral("Failure"));
        EXPECT_EQ(boxes[0].icon,
                  c.box == kSuccess ? QMessageBox::Information : QMessageBox::Critical);
        // The busy cursor is gone before the box appears.
        EXPECT_FALSE(boxes[0].cursorWasBusy);
    }
    // The window closes itself only after a success.
    EXPECT_EQ(form != nullptr, c.staysOpen);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    if (form) {  // nothing typed is lost
        EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), QString::fromUtf8(c.text));
        EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QString::fromUtf8(c.address));
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(Child<QPlainTextEdit>("Memo1")->isEnabled());
    }
}

const QString kInvalid = QStringLiteral("Invalid e-mail address!");

INSTANTIATE_TEST_SUITE_P(
    Cases, SendProcedure,
    ::testing::Values(
        SendCase{"OnlyBlanksBeepsAndSendsNothing",
                 Choice::None,
                 "  \n \t\n ",
                 "user@example.com",
                 200,
                 "OK",
                 200,
                 "none",
                 {},
                 {},
                 true},
        SendCase{"AChoiceWithoutTextIsNotSendable",
                 Choice::Like,
                 "",
                 "",
                 200,
                 "OK",
                 200,
                 "none",
                 {},
                 {},
                 true},
        SendCase{"AnInvalidAddressIsRefused",
                 Choice::Like,
                 "Nice",
                 "user@example",
                 200,
                 "OK",
                 200,
                 "none",
                 {},
                 kInvalid,
                 true},
        SendCase{"LikeAndTextAcceptedOverTls",
                 Choice::Like,
                 "Nice",
                 "",
                 200,
                 "OK",
                 200,
                 "secure",
                 {QStringLiteral("feedback=I like it!\rNice")},
                 kSuccess,
                 false},
        SendCase{"DislikeTrimmedWithInnerLineBreaksAndAddress",
                 Choice::Dislike,
                 "\n  line 1\nline 2 & more = ünïcode  \n\n",
                 "  user.name+tag@mail.example.org  ",
                 200,
                 "OK\r\n",
                 200,
                 "secure",
                 {QStringLiteral("feedback=I dislike it!\rline 1\r\nline 2 & more = ünïcode"),
                  QStringLiteral("email=user.name+tag@mail.example.org")},
                 kSuccess,
                 false},
        SendCase{"NoChoiceAndAnAddressOfSpacesCountsAsEmpty",
                 Choice::None,
                 "Nice",
                 "   ",
                 200,
                 "  OK  ",
                 200,
                 "secure",
                 {QStringLiteral("feedback=Nice")},
                 kSuccess,
                 false},
        SendCase{"LowerCaseOkIsNotAcceptedAndNotRetried",
                 Choice::Like,
                 "Nice",
                 "",
                 200,
                 "ok",
                 200,
                 "secure",
                 {QStringLiteral("feedback=I like it!\rNice")},
                 kFailure,
                 true},
        SendCase{"OkWithAFullStopIsNotAccepted",
                 Choice::None,
                 "Nice",
                 "",
                 200,
                 "OK.",
                 200,
                 "secure",
                 {QStringLiteral("feedback=Nice")},
                 kFailure,
                 true},
        SendCase{"ASecureErrorPageIsFinal",
                 Choice::None,
                 "Nice",
                 "",
                 500,
                 "ERROR",
                 200,
                 "secure",
                 {QStringLiteral("feedback=Nice")},
                 kFailure,
                 true},
        // An error page is no acceptance, whatever its text.
        SendCase{"ASecureErrorStatusReadingOkIsNotAccepted",
                 Choice::None,
                 "Nice",
                 "",
                 500,
                 "OK",
                 200,
                 "secure",
                 {QStringLiteral("feedback=Nice")},
                 kFailure,
                 true},
        SendCase{"UnreachableTlsFallsBackToPlainHttp",
                 Choice::Like,
                 "Nice",
                 "",
                 0,
                 "",
                 200,
                 "plain",
                 {QStringLiteral("feedback=I like it!\rNice")},
                 kSuccess,
                 false},
        SendCase{"BothAttemptsFailing",
                 Choice::None,
                 "Nice",
                 "",
                 0,
                 "",
                 503,
                 "plain",
                 {QStringLiteral("feedback=Nice")},
                 kFailure,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackWindowTest, AnInvalidAddressGetsTheFocusAndAnEmptyTextTheTextBox) {
    // Nothing listens on either address, and no post gets that far.
    Open(QStringLiteral("https://127.0.0.1:1/x"), QStringLiteral("http://127.0.0.1:1/x"));
    auto* memo = Child<QPlainTextEdit>("Memo1");
    auto* edit = Child<QLineEdit>("Edit1");
    edit->setText(QStringLiteral("a@b"));
    edit->setFocus();
    // Both the text and the address are wrong. The empty text is found first, so the text box gets
    // the focus.
    Send();
    EXPECT_EQ(form->focusWidget(), memo);
    memo->setPlainText(QStringLiteral("Nice"));
    // With text present, the bad address is found next and takes the focus.
    Send();
    EXPECT_EQ(form->focusWidget(), edit);
}

TEST_F(FeedbackWindowTest, TheWindowKeepsRunningWhileThePostWaits) {
    // The server holds its answer until the test has looked at the window
    // (at most 2.5 s, within the 3 s response time-out).
    std::atomic<bool> answer = false;
    TestHttpServer https(Scheme::Https);
    // The handler waits in 10 ms stalls until the test lets it answer, or until 2500 ms have
    // passed.
    https.Post(kPath.toStdString(), [&](const httplib::Request&, httplib::Response& res) {
        for (int waited = 0; !answer && waited < 2500; waited += 10) https.Stall(10);
        res.set_content("OK", "text/plain");
    });
    https.Start();
    Open(https.Url(kPath.toStdString()), QStringLiteral("http://127.0.0.1:1/x"));
    Child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("Nice"));
    QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
    // Still sending right after the click, so the click returned before any reply.
    ASSERT_TRUE(form->IsSending());

    // Back in the event loop at once: timers run while the post waits, the
    // busy pointer shows, and the controls take no input (the window itself
    // still closes: ClosingWhileSending).
    bool looked = false;
    // This timer can only fire while the post waits if the window went back to the event loop.
    QTimer::singleShot(10, [&] {
        looked = true;
        EXPECT_TRUE(form->IsSending());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        // The window stays enabled while its controls are not, so it can still be closed.
        EXPECT_TRUE(form->isEnabled());
        for (const char* control : {"Memo1", "Edit1", "BitBtn1", "Panel4", "Panel5"})
            EXPECT_FALSE(Child<QWidget>(control)->isEnabled()) << control;
        EXPECT_TRUE(boxes.empty());
        // Lets the server answer.
        answer = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 10000));
    EXPECT_TRUE(looked);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Success"));
}

struct ClosingCase {
    const char* name;
    std::function<void(ui::FeedbackWindow*)> close;
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosingWhileSending : public FeedbackWindowTest,
                            public ::testing::WithParamInterface<ClosingCase> {};

// A server that sends a byte now and then holds a post for as long as its
// time-outs allow, here an hour: closing the window stops the post at once,
// the window goes, no box follows and the pointer is the normal one again.
TEST_P(ClosingWhileSending, StopsThePostAtOnce) {
    TestHttpServer https(Scheme::Https);
    // A reply size as large as size_t can hold, so within the test the reply never ends.
    https.Trickle(kPath.toStdString(), std::size_t(-1), 100);
    https.Start();
    // Hour-long time-outs, so only closing the window can end the post.
    form = new ui::FeedbackWindow(nullptr, {https.Url(kPath.toStdString()),
                                            QStringLiteral("http://127.0.0.1:1/x"),
                                            3600000,
                                            3600000,
                                            {testsupport::SharedTestCertificates().caFile}});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    Child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("Nice"));
    QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
    // Waits until the server has the request, so the post is truly under way when the window
    // closes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !https.Requests().empty(); }, 10000));
    ASSERT_TRUE(form->IsSending());

    GetParam().close(form);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Deferred deletes are sent on each poll, so a window freed by closing shows as null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return form.isNull();
        },
        10000));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingWhileSending,
    ::testing::Values(ClosingCase{"TheCloseBox", [](ui::FeedbackWindow* form) { form->close(); }},
                      ClosingCase{"Escape",
                                  [](ui::FeedbackWindow* form) {
                                      // The key goes to the window handle, whatever control has
                                      // the focus.
                                      QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Choices, keys, layout ---------------------------------------------------

TEST_F(FeedbackWindowTest, TheLastChoiceStaysSelectedAndIsNeverUndone) {
    Open(QStringLiteral("https://127.0.0.1:1/x"), QStringLiteral("http://127.0.0.1:1/x"));
    auto* like = Child<ui::ChoicePanel>("Panel4");
    auto* dislike = Child<ui::ChoicePanel>("Panel5");
    const QPalette system = QApplication::palette();
    // Selected means highlight colours on a sunken frame. Normal means button colours on a raised
    // frame.
    const auto looksSelected = [&](ui::ChoicePanel* p) {
        return p->palette().color(QPalette::Window) == system.color(QPalette::Highlight) &&
               p->palette().color(QPalette::WindowText) ==
                   system.color(QPalette::HighlightedText) &&
               p->frameShadow() == QFrame::Sunken;
    };
    const auto looksNormal = [&](ui::ChoicePanel* p) {
        return p->palette().color(QPalette::Window) == system.color(QPalette::Button) &&
               p->palette().color(QPalette::WindowText) == system.color(QPalette::WindowText) &&
               p->frameShadow() == QFrame::Raised;
    };
    EXPECT_TRUE(looksNormal(like) && looksNormal(dislike));
    EXPECT_EQ(form->Choice(), online::FeedbackChoice::None);

    QTest::mouseClick(like, Qt::LeftButton);
    EXPECT_TRUE(looksSelected(like) && looksNormal(dislike));
    // Clicking the dislike picture chooses dislike just as its panel does.
    QTest::mouseClick(Child<QLabel>("Image2"), Qt::LeftButton);
    EXPECT_TRUE(looksNormal(like) && looksSelected(dislike));
    // Clicking the chosen panel again keeps it chosen.
    QTest::mouseClick(dislike, Qt::LeftButton);
    EXPECT_TRUE(looksSelected(dislike));
    EXPECT_EQ(form->Choice(), online::FeedbackChoice::Dislike);
    // From the keyboard too.
    like->setFocus();
    QTest::keyClick(like, Qt::Key_Space);
    EXPECT_EQ(form->Choice(), online::FeedbackChoice::Like);
    // Enter and Return choose as Space does, as on a focused button.
    dislike->setFocus();
    QTest::keyClick(dislike, Qt::Key_Return);
    EXPECT_EQ(form->Choice(), online::FeedbackChoice::Dislike);
    // Sent to the like panel directly, with the keypad modifier that Enter carries.
    QTest::keyClick(like, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->Choice(), online::FeedbackChoice::Like);
}

struct EscapeCase {
    const char* name;
    const char* control;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Escape : public FeedbackWindowTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(Escape, ClosesAndFreesTheWindowWithoutSending) {
    TestHttpServer https(Scheme::Https);
    OpenWithTextFor(https);
    auto* edit = Child<QLineEdit>("Edit1");
    QWidget* control = Child<QWidget>(GetParam().control);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_TRUE(edit->text().isEmpty());
    // The window is freed through a deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form, nullptr);
    // Escape never posted anything.
    EXPECT_TRUE(https.Requests().empty());
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Controls, Escape,
                         ::testing::Values(EscapeCase{"InTheText", "Memo1"},
                                           EscapeCase{"InTheAddress", "Edit1"},
                                           EscapeCase{"OnSend", "BitBtn1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackWindowTest, TheCloseBoxFreesTheWindowAndEnterDoesNotSend) {
    TestHttpServer https(Scheme::Https);
    OpenWithTextFor(https);
    auto* edit = Child<QLineEdit>("Edit1");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);  // "Send" is no default button
    QCoreApplication::processEvents();      // a click would have started the post by now
    EXPECT_FALSE(form->IsSending());
    EXPECT_TRUE(https.Requests().empty());
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form, nullptr);
}

TEST_F(FeedbackWindowTest, LayoutCaptionLimitsAndNames) {
    Open(QStringLiteral("https://127.0.0.1:1/x"), QStringLiteral("http://127.0.0.1:1/x"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Imagoreel feedback"));
    EXPECT_EQ(form->size(), QSize(525, 326));
    // Equal minimum and maximum sizes keep the window at one size.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(Child<QPlainTextEdit>("Memo1")->hasFocus());
    EXPECT_EQ(Child<QPushButton>("BitBtn1")->size(), QSize(172, 33));
    EXPECT_FALSE(Child<QPushButton>("BitBtn1")->autoDefault());
    EXPECT_EQ(Child<QLabel>("Label1")->text(),
              QStringLiteral("We would really appreciate your feedback."));
    EXPECT_EQ(Child<QLabel>("Label2")->text(), QStringLiteral("What did you like or dislike?"));
    EXPECT_EQ(Child<QLabel>("Label3")->text(), QStringLiteral("Include my e-mail:"));
    for (const char* icon : {"Image1", "Image2"})
        EXPECT_EQ(Child<QLabel>(icon)->pixmap().size(), QSize(32, 32)) << icon;

    auto* memo = Child<QPlainTextEdit>("Memo1");
    // The text box holds at most 10000 characters: of the 20 typed after 9990, only 10 are kept.
    memo->setPlainText(QString(9990, u'a'));
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(QString(20, u'b'));
    EXPECT_EQ(memo->toPlainText(), QString(9990, u'a') + QString(10, u'b'));
    auto* edit = Child<QLineEdit>("Edit1");
    edit->setText(QString(150, u'x'));
    // The address field holds at most 100 characters.
    EXPECT_EQ(edit->text().size(), 100);

    // Every control, leaving out the inner parts of the text box.
    const auto insideTextBox = [&](QWidget* w) {
        // Walks up to the window. A scroll area on the way marks inner parts of the text box, such
        // as its viewport and scroll bars.
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p)) return true;
        return false;
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Hidden widgets are skipped too.
        if (!w->isVisible() || insideTextBox(w)) continue;
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

TEST_F(FeedbackWindowTest, ShowFeedbackWindowRunsItModallyAndItFreesItself) {
    QPointer<ui::FeedbackWindow> shown;
    bool wasModal = false;
    QTimer poll;
    // ShowFeedbackWindow does not return until the window closes. A 10 ms poll therefore finds the
    // modal window, stops itself and sends Escape.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<ui::FeedbackWindow*>(QApplication::activeModalWidget())) {
            poll.stop();
            shown = modal;
            wasModal = modal->isModal();
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    poll.start(10);
    ui::ShowFeedbackWindow(nullptr);
    EXPECT_TRUE(wasModal);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred deletes the window has freed itself.
    EXPECT_EQ(shown, nullptr);
}

// --- With the maker's server ---------------------------------------------------

class MakersServer : public FeedbackWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MakersServer, FeedbackArrivesAsOneJsonLine) {
    const bool httpsReachable = GetParam();
    testsupport::MakerServer server;
    DeadPort refusing(DeadPort::Kind::Refusing);
    // The parameter chooses the server's HTTPS address or the refusing port. The plain address is
    // the server's in both cases.
    Open(httpsReachable ? server.HttpsUrl(kPath) : refusing.Url(QStringLiteral("https"), kPath),
         server.HttpUrl(kPath));
    QTest::mouseClick(Child<QLabel>("Image1"), Qt::LeftButton);
    Child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("Nice \"work\"\nthanks"));
    Child<QLineEdit>("Edit1")->setText(QStringLiteral("user@example.com"));
    Send();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Success"));
    // The CR after the like text, the CRLF for the typed LF and the escaped quotes all reach the
    // file as one line.
    EXPECT_EQ(
        server.FeedbackLines(),
        QByteArrayList{
            R"({"cmd":"feedback","appname":"ZELPRAM - Imagoreel","version":"2.6",)"
            R"("feedback":"I like it!\rNice \"work\"\r\nthanks","email":"user@example.com"})"});
}

// Names the cases Reachable and UnreachableSoPlainHttp.
INSTANTIATE_TEST_SUITE_P(Https, MakersServer, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "Reachable" : "UnreachableSoPlainHttp");
});

}  // namespace
