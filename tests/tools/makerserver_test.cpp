// The maker's server (tools/server) as a running program, reached with the
// program's own form post.
#include "support/makerserver.h"

#include <gtest/gtest.h>

#include "online/formpost.h"
#include "online/replytext.h"
#include "online/serverpost.h"
#include "support/qtprint.h"
#include "support/testcertificates.h"
#include "support/testhttpserver.h"

namespace {

// Stands for a post that got no reply, in comparisons with the reply expected.
const QString kNoReply = QStringLiteral("(no reply)");

// Builds the post target from the secure address and the plain address to fall back on. It uses
// two 3000 ms time-outs and the shared test CA file, so the test server's certificate is accepted.
online::ServerTarget Target(const QString& secureUrl, const QString& plainUrl) {
    return {secureUrl, plainUrl, 3000, 3000, {testsupport::SharedTestCertificates().caFile}};
}

// The fields as the program posts them. The feedback text carries a bare CR, quotes, an ampersand,
// non-ASCII letters and a CRLF, so the server has to escape each of them.
const QStringList kFeedback{QStringLiteral("cmd=feedback"),
                            QStringLiteral("appname=ZELPRAM - Imagoreel"),
                            QStringLiteral("version=2.6"),
                            QStringLiteral("feedback=I like it!\r\"Quoted\" & ünïcode\r\nline 2"),
                            QStringLiteral("email=user@example.com")};
const QByteArray kFeedbackLine =
    R"({"cmd":"feedback","appname":"ZELPRAM - Imagoreel","version":"2.6",)"
    R"("feedback":"I like it!\r\"Quoted\" & ünïcode\r\nline 2","email":"user@example.com"})";

// Two posts of the same fields must leave two lines, so each post appends and none overwrites the
// file.
TEST(MakerServer, FeedbackOverHttpsIsAppendedAsOneJsonLine) {
    testsupport::MakerServer server;
    const QString path = QStringLiteral("/php/feedback.php");
    for (int i = 0; i < 2; ++i) {
        // ValueOr turns a failed post into the text "(no reply)", so a failure shows up in the
        // comparison.
        EXPECT_EQ(
            online::PostToServer(Target(server.HttpsUrl(path), server.HttpUrl(path)), kFeedback)
                .ValueOr({0, kNoReply})
                .text,
            QStringLiteral("OK"));
    }
    EXPECT_EQ(server.FeedbackLines(), (QByteArrayList{kFeedbackLine, kFeedbackLine}));
}

TEST(MakerServer, FeedbackGoesOverPlainHttpWhenHttpsIsUnreachable) {
    testsupport::MakerServer server;
    // The refusing port makes the HTTPS attempt fail at once. The "OK" then has to come from the
    // same server's plain address, and that attempt leaves one line only.
    testsupport::DeadPort refusing(testsupport::DeadPort::Kind::Refusing);
    const QString path = QStringLiteral("/php/feedback.php");
    EXPECT_EQ(
        online::PostToServer(
            Target(refusing.Url(QStringLiteral("https"), path), server.HttpUrl(path)), kFeedback)
            .ValueOr({0, kNoReply})
            .text,
        QStringLiteral("OK"));
    EXPECT_EQ(server.FeedbackLines(), QByteArrayList{kFeedbackLine});
}

TEST(MakerServer, PostsThatAreNoFeedbackAreRefusedAndNotRecorded) {
    testsupport::MakerServer server;
    // Over HTTPS a refusal comes back as the readable reply "ERROR", unlike the plain case below.
    const QString url = server.HttpsUrl(QStringLiteral("/php/feedback.php"));
    const auto post = [&](const QStringList& fields) {
        return online::PostForm(url, fields, 3000, 3000,
                                {testsupport::SharedTestCertificates().caFile})
            .ValueOr({0, kNoReply})
            .text;
    };
    // A command other than feedback is refused.
    EXPECT_EQ(post({QStringLiteral("cmd=check"), QStringLiteral("feedback=x")}),
              QStringLiteral("ERROR"));
    // A feedback field that is present but empty is refused too.
    EXPECT_EQ(post({QStringLiteral("cmd=feedback"), QStringLiteral("feedback=")}),
              QStringLiteral("ERROR"));
    // Over plain HTTP the refusal is an error status, so the post fails.
    EXPECT_FALSE(online::PostForm(server.HttpUrl(QStringLiteral("/php/feedback.php")),
                                  {QStringLiteral("cmd=feedback")}, 3000, 3000)
                     .Ok());
    // Any other path on the plain port fails as well.
    EXPECT_FALSE(
        online::PostForm(server.HttpUrl(QStringLiteral("/php/other.php")), kFeedback, 3000, 3000)
            .Ok());
    // None of the refused posts left a line behind.
    EXPECT_TRUE(server.FeedbackLines().isEmpty());
}

// One row of the check table: the version the client says it runs, and the result digit the server
// should put in its reply.
struct CheckCase {
    const char* name;
    const char* runningVersion;
    const char* result;
};

// Lets the test framework print a case by its name in failure messages.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckReply : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckReply, AnswersFromItsSettingsInTheLinesTheCheckReads) {
    // The server starts from a settings text: one comment line and three key=value lines.
    testsupport::MakerServer server(
        "# settings of the update check\nversion=2.7\nurl=https://example.invalid/get?x=1\n"
        "important=Please update: the old server closes soon.\n");
    const QString reply =
        online::PostForm(
            server.HttpsUrl(QStringLiteral("/php/check2.php")),
            {QStringLiteral("cmd=check"), QStringLiteral("appname=ZELPRAM - Imagoreel"),
             QStringLiteral("version=") + QString::fromLatin1(GetParam().runningVersion),
             QStringLiteral("os=Linux"), QStringLiteral("local=en-US")},
            3000, 3000, {testsupport::SharedTestCertificates().caFile})
            .ValueOr({0, kNoReply})
            .text;
    // The reply splits into version, url, an empty line, result, another empty line and the
    // important note. The result is "1" when 2.6 is posted against 2.7, and "0" when the versions
    // are the same.
    EXPECT_EQ(
        online::SplitReplyLines(reply),
        (QStringList{
            QStringLiteral("<version>2.7</version>"),
            QStringLiteral("<url>https://example.invalid/get?x=1</url>"), QString(),
            QStringLiteral("<result>%1</result>").arg(QString::fromLatin1(GetParam().result)),
            QString(),
            QStringLiteral("<important>Please update: the old server closes soon.</important>")}));
    // A check never adds a feedback line.
    EXPECT_TRUE(server.FeedbackLines().isEmpty());
}

// The case name becomes the test's suffix, as in Older and Same.
INSTANTIATE_TEST_SUITE_P(Versions, CheckReply,
                         ::testing::Values(CheckCase{"Older", "2.6", "1"},
                                           CheckCase{"Same", "2.7", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// check2.php refuses any post whose command is not check, here "feedback", with "ERROR".
TEST(MakerServer, ACheckWithoutTheCheckCommandIsAnError) {
    testsupport::MakerServer server;
    EXPECT_EQ(online::PostForm(server.HttpsUrl(QStringLiteral("/php/check2.php")),
                               {QStringLiteral("cmd=feedback")}, 3000, 3000,
                               {testsupport::SharedTestCertificates().caFile})
                  .ValueOr({0, kNoReply})
                  .text,
              QStringLiteral("ERROR"));
}

}  // namespace
