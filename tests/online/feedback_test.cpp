/*
 * These tests cover the pieces of a feedback post: the e-mail check, the message with its like or
 * dislike line, the ordered form fields, whether a server reply counts as accepted, and how a
 * reply splits into lines. Each parameter struct has a PrintTo overload, which gtest uses to show
 * a parameter in failure output. Each overload prints the case's text through Visible, so CR and
 * LF appear as \r and \n.
 */
#include "online/feedback.h"

#include <gtest/gtest.h>

#include "online/replytext.h"
#include "support/qtprint.h"

namespace {

struct EmailCase {
    const char* address;
    bool valid;
};

// Line breaks written out, so that test names stay on one line.
std::string Visible(const char* text) {
    // For example, "OK\r\n" is shown as "OK\r\n", quotes included, with the escapes as literal
    // backslashes.
    QString shown = QString::fromUtf8(text);
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return '"' + shown.toStdString() + '"';
}

void PrintTo(const EmailCase& c, std::ostream* os) {
    *os << Visible(c.address);
}

class Email : public ::testing::TestWithParam<EmailCase> {};

TEST_P(Email, MatchesThePatternAsAWhole) {
    EXPECT_EQ(online::IsValidEmail(QString::fromUtf8(GetParam().address)), GetParam().valid)
        << GetParam().address;
}

// The whole text must match: a trailing newline, a space, a second @, a missing dot in the domain,
// a trailing dot or dash, an underscore in the domain or any non-ASCII letter fails. Upper case
// passes, and so does a domain label of just "-".
INSTANTIATE_TEST_SUITE_P(
    Addresses, Email,
    ::testing::Values(EmailCase{"user@example.com", true}, EmailCase{"a.b+c_d-e@x-y.co.uk", true},
                      EmailCase{"u@host.a-b.c9", true}, EmailCase{"u@h.x", true},
                      EmailCase{"u@h.-.x", true}, EmailCase{"", false},
                      EmailCase{"user@localhost", false}, EmailCase{"user@example.com-", false},
                      EmailCase{"user@example.com.", false}, EmailCase{"us er@example.com", false},
                      EmailCase{"a@b@example.com", false}, EmailCase{"@example.com", false},
                      EmailCase{"user@.com", false}, EmailCase{"jörg@example.com", false},
                      EmailCase{"user@exämple.com", false}, EmailCase{"user@example.com\n", false},
                      EmailCase{"user@ex_ample.com", false}, EmailCase{"USER@EXAMPLE.COM", true}));

TEST(FeedbackMessage, AChoiceComesFirstWithACarriageReturn) {
    const QString text = QStringLiteral("Nice");
    EXPECT_EQ(online::FeedbackMessage(online::FeedbackChoice::Like, text),
              QStringLiteral("I like it!\rNice"));
    EXPECT_EQ(online::FeedbackMessage(online::FeedbackChoice::Dislike, text),
              QStringLiteral("I dislike it!\rNice"));
    EXPECT_EQ(online::FeedbackMessage(online::FeedbackChoice::None, text), text);
}

// The fields come in the order cmd, appname, version, feedback. The feedback value "a=b" is kept
// with its own "=". The email field is added last, and only for a non-empty address.
TEST(FeedbackFields, TheCommonFieldsComeFirstAndEmailOnlyWhenGiven) {
    const QStringList base{QStringLiteral("cmd=feedback"),
                           QStringLiteral("appname=ZELPRAM - Imagoreel"),
                           QStringLiteral("version=2.6"), QStringLiteral("feedback=a=b")};
    EXPECT_EQ(online::FeedbackFields(QStringLiteral("ZELPRAM - Imagoreel"), QStringLiteral("2.6"),
                                     QStringLiteral("a=b"), QString()),
              base);
    EXPECT_EQ(online::FeedbackFields(QStringLiteral("ZELPRAM - Imagoreel"), QStringLiteral("2.6"),
                                     QStringLiteral("a=b"), QStringLiteral("u@h.x")),
              base + QStringList{QStringLiteral("email=u@h.x")});
}

struct ReplyCase {
    const char* reply;
    bool accepted;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << Visible(c.reply);
}

class Reply : public ::testing::TestWithParam<ReplyCase> {};

// Whitespace is trimmed at both ends, CR, LF and tab included, and what is left must be exactly
// "OK". Lower case, a dot, or a break between or after two words is rejected.
TEST_P(Reply, OnlyOkAfterTrimmingIsAccepted) {
    EXPECT_EQ(online::IsAcceptedReply(QString::fromUtf8(GetParam().reply)), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Replies, Reply,
                         ::testing::Values(ReplyCase{"OK", true}, ReplyCase{"OK\n", true},
                                           ReplyCase{"  OK \r\n\r\n", true},
                                           ReplyCase{"\tOK\r", true}, ReplyCase{"ok", false},
                                           ReplyCase{"OK.", false}, ReplyCase{"", false},
                                           ReplyCase{"O\nK", false}, ReplyCase{"OK\nOK", false},
                                           ReplyCase{"ERROR", false}));

struct LinesCase {
    const char* text;
    QStringList lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << Visible(c.text);
}

class ReplyLines : public ::testing::TestWithParam<LinesCase> {};

// A break at the very end adds no empty line, so "a\r\n" gives just "a". In "a\n\r\nb\r\r", the LF
// ends "a", the CRLF ends an empty line, the first CR ends "b", and the second CR ends one more
// empty line. "\n" gives one empty line, and "" gives none.
TEST_P(ReplyLines, EndAtCrLfLoneCrOrLoneLf) {
    EXPECT_EQ(online::SplitReplyLines(QString::fromUtf8(GetParam().text)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReplyLines,
                         ::testing::Values(LinesCase{"", {}}, LinesCase{"a", {QStringLiteral("a")}},
                                           LinesCase{"a\r\nb\rc\nd",
                                                     {QStringLiteral("a"), QStringLiteral("b"),
                                                      QStringLiteral("c"), QStringLiteral("d")}},
                                           LinesCase{"a\r\n", {QStringLiteral("a")}},
                                           LinesCase{"a\n\r\nb\r\r",
                                                     {QStringLiteral("a"), QString(),
                                                      QStringLiteral("b"), QString()}},
                                           LinesCase{"\n", {QString()}}));

}  // namespace
