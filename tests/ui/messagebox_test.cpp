/*
 * Tests the message box helpers through a hook. ui::SetMessageBoxHook installs a callback that
 * gets each QMessageBox while it is up, so a test can read its title, text, buttons and label,
 * then answer it by a click, a key or close(). CaptionedMessageDlg is checked for the result each
 * way out gives and for how its caption list renames buttons. ShowMessageBox is checked for
 * turning carriage returns into line breaks and for carrying detailed text. Each test clears the
 * hook afterwards, so no later box calls a lambda that holds references to a finished test's
 * locals.
 */
#include "ui/messagebox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "convert/conversionhost.h"

namespace {

using Answer = std::function<void(QMessageBox&)>;

// One way of answering the box: the name becomes the test name's suffix, and expected is the
// ModalResult that answer must produce.
struct AnswerCase {
    const char* name;
    Answer answer;
    int expected;
};

class CaptionedMessageDlgTest : public ::testing::TestWithParam<AnswerCase> {
protected:
    // Clears the hook after every case, even one that failed, because the hook's lambda captures
    // this test's locals by reference.
    void TearDown() override { ui::SetMessageBoxHook({}); }
};

// Looks a button up by its shown text, since the caption list replaces the standard texts. It
// gives null if no button matches, and the callers click the result without checking.
QAbstractButton* ButtonCaptioned(QMessageBox& box, const QString& text) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text) return b;
    return nullptr;
}

TEST_P(CaptionedMessageDlgTest, ReturnsTheModalResultOfEachWayOut) {
    QString caption, text;
    QStringList captions;
    // Records what the box shows, then lets the case answer it; the answer decides what
    // CaptionedMessageDlg returns.
    ui::SetMessageBoxHook([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        for (QAbstractButton* b : box.buttons()) captions << b->text();
        GetParam().answer(box);
    });
    const int result = ui::CaptionedMessageDlg(
        nullptr, QStringLiteral("Restart Application?"), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QStringLiteral("Confirmation"),
        {QStringLiteral("Yes"), QStringLiteral("No")});
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_EQ(caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(text, QStringLiteral("Restart Application?"));
    // Sorted so that only the set of captions is checked, not the order box.buttons() gives.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
}

// Enter must give Yes and Escape must give No, while closing the window gives Cancel, a result
// that neither button has.
INSTANTIATE_TEST_SUITE_P(
    Answers, CaptionedMessageDlgTest,
    ::testing::Values(
        AnswerCase{"ClickYes",
                   [](QMessageBox& b) { ButtonCaptioned(b, QStringLiteral("Yes"))->click(); },
                   ModalResult::Yes},
        AnswerCase{"ClickNo",
                   [](QMessageBox& b) { ButtonCaptioned(b, QStringLiteral("No"))->click(); },
                   ModalResult::No},
        AnswerCase{"Enter", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); },
                   ModalResult::Yes},
        AnswerCase{"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); },
                   ModalResult::No},
        AnswerCase{"CloseBox", [](QMessageBox& b) { b.close(); }, ModalResult::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

// Two buttons get one caption: Sure must replace Yes, and the other button stays, for two buttons
// in all.
TEST(CaptionedMessageDlg, ButtonsBeyondTheCaptionListKeepTheirOwn) {
    QStringList captions;
    ui::SetMessageBoxHook([&](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons()) captions << b->text();
        // Clicks No by its role, because its text does not come from the caption list.
        box.button(QMessageBox::No)->click();
    });
    ui::CaptionedMessageDlg(nullptr, QStringLiteral("?"), QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No, QStringLiteral("C"),
                            {QStringLiteral("Sure")});
    ui::SetMessageBoxHook({});
    EXPECT_TRUE(captions.contains(QStringLiteral("Sure")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Yes")));
    EXPECT_EQ(captions.size(), 2);
}

TEST(ShowMessageBox, ShowsCarriageReturnsAsLineBreaksAndCarriesDetails) {
    QString text, caption, details;
    ui::SetMessageBoxHook([&](QMessageBox& box) {
        text = box.text();
        caption = box.windowTitle();
        details = box.detailedText();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    // Each "\r" in the message must reach the box as "\n".
    ui::ShowMessageBox(nullptr, QMessageBox::Critical, QStringLiteral("/a b.png\r\rbroken"),
                       QStringLiteral("ERROR"), QStringLiteral("last lines"));
    ui::SetMessageBoxHook({});
    EXPECT_EQ(text, QStringLiteral("/a b.png\n\nbroken"));
    EXPECT_EQ(caption, QStringLiteral("ERROR"));
    EXPECT_EQ(details, QStringLiteral("last lines"));
}

// A file name may hold anything but NUL: markup in it is shown as the
// characters it is made of, in both kinds of box, with the line breaks kept.
TEST(ShowMessageBox, NamesWithMarkupAreShownAsTheyAre) {
    const QString name = QStringLiteral("/p/<b>BOLD <u>under.jpg");
    QList<std::pair<Qt::TextFormat, QString>> seen;
    ui::SetMessageBoxHook([&](QMessageBox& box) {
        // qt_msgbox_label is the object name of QMessageBox's text label; its text format shows
        // whether markup in the name would be interpreted.
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        seen.append({label->textFormat(), label->text()});
        box.accept();
    });
    ui::ShowMessageBox(nullptr, QMessageBox::Critical, name + QStringLiteral("\r\rgone"),
                       QStringLiteral("ERROR"));
    // With an empty caption list, "\r\n" must become a single "\n", as checked below.
    ui::CaptionedMessageDlg(nullptr, name + QStringLiteral("\r\nContinue?"), QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No, QStringLiteral("Confirm"), {});
    ui::SetMessageBoxHook({});
    // ASSERT stops the test here if a box never appeared, before seen[0] and seen[1] are read.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], std::pair(Qt::PlainText, name + QStringLiteral("\n\ngone")));
    EXPECT_EQ(seen[1], std::pair(Qt::PlainText, name + QStringLiteral("\nContinue?")));
}

}  // namespace
