/*
 * These tests check PostForm, which posts form fields to one address and returns the reply or a
 * failure with a message. They also check PostToServer, which tries a secure address and, only
 * when that attempt got no reply at all, makes one plain attempt. Each test starts local servers
 * from TestHttpServer, whose answers are set before Start and whose requests are recorded, or a
 * DeadPort that refuses connections or stays silent. It then compares what reached the server with
 * what the post returned. ReplyOf and FailureOf turn either outcome into text, so a wrong outcome
 * prints what actually came back.
 */
#include "online/formpost.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "online/serverpost.h"
#include "support/qtprint.h"
#include "support/testcertificates.h"
#include "support/testhttpserver.h"

namespace {

using testsupport::DeadPort;
using testsupport::TestHttpServer;
using Scheme = TestHttpServer::Scheme;

// The options carry the test CA's certificate file, so the local HTTPS servers' certificates
// verify; without it, posts to them fail.
online::PostFormOptions TrustTestCa() {
    return {testsupport::SharedTestCertificates().caFile};
}

// The reply, or a text saying why there was none, to compare with the reply expected.
QString ReplyOf(const base::Result<online::ServerReply>& posted) {
    // "(failed: ...)" can't equal any reply these tests expect, so a failure shows its message
    // right in the comparison.
    return posted ? posted->text : QStringLiteral("(failed: %1)").arg(posted.Error().message);
}

// By default the check command is sent with 3 s for both connecting and each wait for data, which
// is ample for local servers.
base::Result<online::ServerReply> PostResult(
    const QString& url, const QStringList& fields = {QStringLiteral("cmd=check")},
    int connectMs = 3000, int responseMs = 3000) {
    return online::PostForm(url, fields, connectMs, responseMs, TrustTestCa());
}

QString Post(const QString& url, const QStringList& fields = {QStringLiteral("cmd=check")},
             int connectMs = 3000, int responseMs = 3000) {
    return ReplyOf(PostResult(url, fields, connectMs, responseMs));
}

// Runs `post` and returns the message it failed with; fails the test when it
// returned a reply, and when it threw instead of returning the failure.
template <typename F>
QString FailureOf(F post) {
    // ADD_FAILURE doesn't stop the test. The empty string returned then also fails the caller's
    // contains or non-empty check.
    const base::Result<online::ServerReply> posted = post();
    if (posted) {
        ADD_FAILURE() << "returned " << posted->text.toStdString();
        return {};
    }
    return posted.Error().message;
}

// --- The body on the wire ---------------------------------------------------

struct BodyCase {
    // The expected bodies are given per scheme, because nameless lines are treated differently
    // over HTTPS and plain HTTP.
    const char* name;
    QStringList fields;
    std::string secureBody;
    std::string plainBody;
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class WireBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(WireBody, EachSchemeEncodesTheFieldsItsOwnWay) {
    // Both servers answer "OK", so each post must succeed, and each server must have seen exactly
    // one request before the bodies are compared.
    TestHttpServer https(Scheme::Https), http(Scheme::Http);
    for (TestHttpServer* s : {&https, &http}) {
        s->Answer("/form", 200, "text/plain", "OK");
        s->Start();
    }
    EXPECT_EQ(Post(https.Url("/form"), GetParam().fields), QStringLiteral("OK"));
    EXPECT_EQ(Post(http.Url("/form"), GetParam().fields), QStringLiteral("OK"));
    ASSERT_EQ(https.Requests().size(), 1u);
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(https.Requests()[0].body, GetParam().secureBody);
    EXPECT_EQ(http.Requests()[0].body, GetParam().plainBody);
}

// A space becomes "+", and "&" and "=" inside a value are percent-encoded. Only the first "="
// separates name from value: "text=a b&c=d" keeps "a b&c=d" as its value. Non-ASCII text goes out
// as percent-encoded UTF-8. Letters, digits and *-._ stay as they are, while ~, + and / are
// encoded. Lines with no name are dropped over HTTPS but sent whole over HTTP. No fields gives an
// empty body.
INSTANTIATE_TEST_SUITE_P(
    Fields, WireBody,
    ::testing::Values(
        BodyCase{"SpacesAmpersandAndEquals",
                 {QStringLiteral("cmd=check"), QStringLiteral("text=a b&c=d")},
                 "cmd=check&text=a+b%26c%3Dd",
                 "cmd=check&text=a+b%26c%3Dd"},
        BodyCase{"NonAsciiAsUtf8Bytes",
                 {QStringLiteral("name=Grüße €"), QStringLiteral("ключ=значение")},
                 "name=Gr%C3%BC%C3%9Fe+%E2%82%AC&%D0%BA%D0%BB%D1%8E%D1%87=%D0%B7%D0%BD%D0%B0%D1%"
                 "87%D0%B5%D0%BD%D0%B8%D0%B5",
                 "name=Gr%C3%BC%C3%9Fe+%E2%82%AC&%D0%BA%D0%BB%D1%8E%D1%87=%D0%B7%D0%BD%D0%B0%D1%"
                 "87%D0%B5%D0%BD%D0%B8%D0%B5"},
        BodyCase{"LineBreaksAndTheCharactersThatStay",
                 {QStringLiteral("feedback=I like it!\rline 1\r\nline 2"),
                  QStringLiteral("keep=AZaz09*-._~+/")},
                 "feedback=I+like+it%21%0Dline+1%0D%0Aline+2&keep=AZaz09*-._%7E%2B%2F",
                 "feedback=I+like+it%21%0Dline+1%0D%0Aline+2&keep=AZaz09*-._%7E%2B%2F"},
        BodyCase{"EmptyValueAndNoFields", {QStringLiteral("email=")}, "email=", "email="},
        BodyCase{"LinesWithoutANameOnlyGoOverPlainHttp",
                 {QStringLiteral("cmd=check"), QStringLiteral("no equals sign"),
                  QStringLiteral("=starts with equals"), QStringLiteral("last=1")},
                 "cmd=check&last=1",
                 "cmd=check&no+equals+sign&=starts+with+equals&last=1"},
        BodyCase{"NothingToSend", {}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WireBody, ValuesArriveIntactAfterFormDecoding) {
    // The value holds every character that needs encoding: "%", "+", "&", "=", CRLF and non-ASCII.
    // The server library's form decoding must give it back unchanged over both schemes.
    const QString value = QStringLiteral("a b&c=d%e+f Ünïcødé\r\nnext");
    TestHttpServer https(Scheme::Https), http(Scheme::Http);
    // The posts run one after the other, so decoded holds the HTTPS value first.
    std::vector<std::string> decoded;
    for (TestHttpServer* s : {&https, &http}) {
        s->Post("/form", [&decoded](const httplib::Request& req, httplib::Response& res) {
            decoded.push_back(req.get_param_value("value"));
            res.set_content("OK", "text/plain");
        });
        s->Start();
    }
    Post(https.Url("/form"), {QStringLiteral("value=") + value});
    Post(http.Url("/form"), {QStringLiteral("value=") + value});
    EXPECT_EQ(decoded, (std::vector<std::string>{value.toStdString(), value.toStdString()}));
}

// --- Headers -----------------------------------------------------------------

TEST(Headers, SecurePostClosesTheConnectionAndNamesUtf8) {
    TestHttpServer https(Scheme::Https);
    https.Answer("/php/check2.php", 200, "text/plain", "OK");
    https.Start();
    // The scheme is recognised in any case.
    Post(https.Url("/php/check2.php").replace(QStringLiteral("https"), QStringLiteral("HTTPS")));
    const std::vector<TestHttpServer::Request> requests = https.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TestHttpServer::Request& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/php/check2.php");
    EXPECT_EQ(r.Header("Connection"), "close");
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    // 9 is the length of "cmd=check".
    EXPECT_EQ(r.Header("Content-Length"), "9");
    for (const char* absent :
         {"User-Agent", "Cookie", "Authorization", "Expect", "Proxy-Authorization"})
        EXPECT_FALSE(r.HasHeader(absent)) << absent;
}

TEST(Headers, PlainPostHasNoCharsetAndNoConnectionHeaderOfItsOwn) {
    TestHttpServer http(Scheme::Http);
    http.Answer("/php/check2.php", 200, "text/plain", "OK");
    http.Start();
    // A long body would make libcurl ask "Expect: 100-continue"; it must not.
    Post(http.Url("/php/check2.php"), {QStringLiteral("feedback=") + QString(5000, u'x')});
    const std::vector<TestHttpServer::Request> requests = http.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TestHttpServer::Request& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    for (const char* absent : {"Connection", "User-Agent", "Cookie", "Authorization", "Expect"})
        EXPECT_FALSE(r.HasHeader(absent)) << absent;
}

// --- Status, redirects and the secure-then-plain convention ------------------

TEST(Status, AnyStatusOverTlsIsAReplyButOnlySuccessOverPlainHttp) {
    // Over TLS any status is a reply, with its body and its status kept: a 500 keeps 500 and
    // "ERROR". Over plain HTTP a 204 with an empty body is a reply, while 500, 404 and 302 fail
    // with the code in the message.
    TestHttpServer https(Scheme::Https), http(Scheme::Http);
    for (TestHttpServer* s : {&https, &http}) {
        s->Answer("/500", 500, "text/plain", "ERROR");
        s->Answer("/404", 404, "text/html", "<h1>Not here</h1>");
        s->Answer("/302", 302, "text/plain", "moved");
        s->Answer("/204", 204, "text/plain", "");
        s->Start();
    }
    EXPECT_EQ(Post(https.Url("/500")), QStringLiteral("ERROR"));
    // ValueOr({}) yields a default reply when the post failed, so the status check fails instead
    // of reading a missing value.
    EXPECT_EQ(PostResult(https.Url("/500")).ValueOr({}).status, 500);
    EXPECT_EQ(Post(https.Url("/404")), QStringLiteral("<h1>Not here</h1>"));
    EXPECT_EQ(Post(http.Url("/204")), QString());
    EXPECT_TRUE(
        FailureOf([&] { return PostResult(http.Url("/500")); }).contains(QStringLiteral("500")));
    EXPECT_TRUE(
        FailureOf([&] { return PostResult(http.Url("/404")); }).contains(QStringLiteral("404")));
    // A redirect without Location: returned over TLS, a failure over plain HTTP.
    EXPECT_EQ(Post(https.Url("/302")), QStringLiteral("moved"));
    EXPECT_TRUE(
        FailureOf([&] { return PostResult(http.Url("/302")); }).contains(QStringLiteral("302")));
}

// The secure 500 is a reply, so PostToServer returns it, and the plain server must receive
// nothing.
TEST(Convention, ASecureErrorPageIsFinalAndNoPlainAttemptFollows) {
    TestHttpServer https(Scheme::Https), http(Scheme::Http);
    https.Answer("/php/check2.php", 500, "text/plain", "ERROR");
    http.Answer("/php/check2.php", 200, "text/plain", "plain");
    https.Start();
    http.Start();
    // The target holds the secure address, the plain address, the connect and response time-outs
    // in ms, and the options.
    const online::ServerTarget target{https.Url("/php/check2.php"), http.Url("/php/check2.php"),
                                      3000, 3000, TrustTestCa()};
    EXPECT_EQ(ReplyOf(online::PostToServer(target, {QStringLiteral("cmd=check")})),
              QStringLiteral("ERROR"));
    EXPECT_TRUE(http.Requests().empty());
}

struct DeadSecureCase {
    const char* name;
    DeadPort::Kind kind;
};

void PrintTo(const DeadSecureCase& c, std::ostream* os) {
    *os << c.name;
}

class Fallback : public ::testing::TestWithParam<DeadSecureCase> {};

TEST_P(Fallback, ASecurePortThatFailsLeadsToOnePlainAttempt) {
    // In either kind of dead port the secure attempt gets no reply, so exactly one plain post
    // follows. The nameless field is sent in it, as plain posts keep such lines. 300 ms time-outs
    // keep the silent case short.
    DeadPort dead(GetParam().kind);
    TestHttpServer http(Scheme::Http);
    http.Answer("/php/feedback.php", 200, "text/plain", "OK");
    http.Start();
    const online::ServerTarget target{
        dead.Url(QStringLiteral("https"), QStringLiteral("/php/feedback.php")),
        http.Url("/php/feedback.php"), 300, 300, TrustTestCa()};
    const QStringList fields{QStringLiteral("cmd=feedback"), QStringLiteral("no name")};
    EXPECT_EQ(ReplyOf(online::PostToServer(target, fields)), QStringLiteral("OK"));
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(http.Requests()[0].body, "cmd=feedback&no+name");
}

INSTANTIATE_TEST_SUITE_P(Ports, Fallback,
                         ::testing::Values(DeadSecureCase{"Refused", DeadPort::Kind::Refusing},
                                           DeadSecureCase{"SilentHandshake",
                                                          DeadPort::Kind::Silent}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Convention, BothAttemptsFailingGivesNoReply) {
    // 200 ms time-outs bound the wait on the silent port. The options are empty, since no
    // certificate is ever checked here.
    DeadPort silent(DeadPort::Kind::Silent), refusing(DeadPort::Kind::Refusing);
    const online::ServerTarget target{silent.Url(QStringLiteral("https"), QStringLiteral("/x")),
                                      refusing.Url(QStringLiteral("http"), QStringLiteral("/x")),
                                      200,
                                      200,
                                      {}};
    const base::Result<online::ServerReply> posted =
        online::PostToServer(target, {QStringLiteral("cmd=check")});
    ASSERT_FALSE(posted.Ok());
    // Why the plain call failed, and why the secure one did before it.
    EXPECT_FALSE(posted.Error().message.isEmpty());
    EXPECT_FALSE(posted.Error().reason.isEmpty());
}

TEST(Convention, TheMakersAddressComesFromTheBuildSetting) {
    // Both addresses are the build's host plus the path, and the time-outs pass through unchanged.
    // No extra CA is set, so the real server must be trusted by the system store.
    const online::ServerTarget target =
        online::MakerServerTarget(QStringLiteral("/php/feedback.php"), 1, 2);
    const QString host = QString::fromUtf8(IMAGOREEL_SERVER_HOST_FOR_TEST);
    EXPECT_EQ(target.secureUrl,
              QStringLiteral("https://") + host + QStringLiteral("/php/feedback.php"));
    EXPECT_EQ(target.plainUrl,
              QStringLiteral("http://") + host + QStringLiteral("/php/feedback.php"));
    EXPECT_EQ(target.connectTimeoutMs, 1);
    EXPECT_EQ(target.responseTimeoutMs, 2);
    EXPECT_TRUE(target.options.extraCaCertificateFile.isEmpty());
}

struct RedirectCase {
    const char* name;
    int hops;
    bool arrives;
};

void PrintTo(const RedirectCase& c, std::ostream* os) {
    *os << c.name;
}

class Redirects : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(Redirects, FiveAreFollowedOverTlsTheSixthFails) {
    TestHttpServer https(Scheme::Https);
    // /hop/N answers with a 307 to /hop/N-1 until N is 0, then echoes the body. Followed, N hops
    // make N+1 requests. With 6, five redirects are followed and the sixth is refused, so min(6,
    // 5) + 1 = 6 requests arrive.
    https.Post(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // matches[1] is the digits that the pattern's group captured.
        const int left = std::stoi(req.matches[1]);
        if (left == 0) return res.set_content("arrived " + req.body, "text/plain");
        res.status = 307;  // keeps the method and the body
        res.set_header("Location", "/hop/" + std::to_string(left - 1));
    });
    https.Start();
    const QString url = https.Url("/hop/" + std::to_string(GetParam().hops));
    if (GetParam().arrives) {
        EXPECT_EQ(Post(url, {QStringLiteral("a=1")}), QStringLiteral("arrived a=1"));
    } else {
        EXPECT_FALSE(FailureOf([&] { return PostResult(url); }).isEmpty());
    }
    EXPECT_EQ(https.Requests().size(), static_cast<size_t>(std::min(GetParam().hops, 5) + 1));
}

INSTANTIATE_TEST_SUITE_P(Hops, Redirects,
                         ::testing::Values(RedirectCase{"One", 1, true},
                                           RedirectCase{"Five", 5, true},
                                           RedirectCase{"Six", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A redirect from HTTPS to a plain http address must fail with "https" in the message, and the
// plain server must see no request.
TEST(Redirects, LeavingHttpsFails) {
    TestHttpServer https(Scheme::Https), http(Scheme::Http);
    http.Answer("/landing", 200, "text/plain", "plain text");
    http.Start();
    const std::string target = http.Url("/landing").toStdString();
    https.Post("/away", [target](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(target, 302);
    });
    https.Start();
    EXPECT_TRUE(FailureOf([&] {
                    return PostResult(https.Url("/away"));
                }).contains(QStringLiteral("https")));
    EXPECT_TRUE(http.Requests().empty());
}

// --- Reading the reply ----------------------------------------------------------

TEST(Reply, GzipIsDecodedOverTls) {
    TestHttpServer https(Scheme::Https);
    // The handler sets Content-Encoding itself over a body gzipped once. It also checks that the
    // post offered gzip in Accept-Encoding.
    https.Post("/gz", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        // A type the server library leaves uncompressed, so the body is gzipped once.
        res.set_content(testsupport::Gzip("Grüße\r\nOK"), "application/octet-stream");
        EXPECT_NE(req.get_header_value("Accept-Encoding").find("gzip"), std::string::npos);
    });
    https.Start();
    EXPECT_EQ(Post(https.Url("/gz")), QStringLiteral("Grüße\r\nOK"));
}

// Each case gives the Content-Type, the raw body bytes and the text expected. With no charset the
// body is read as UTF-8. The charset parameter may be in any case, may be quoted, and may follow
// ";" with no space.
struct CharsetCase {
    const char* name;
    std::string contentType;
    std::string body;
    QString text;
};

void PrintTo(const CharsetCase& c, std::ostream* os) {
    *os << c.name;
}

class Charset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(Charset, TheReplyIsDecodedAsItsContentTypeSays) {
    TestHttpServer https(Scheme::Https), http(Scheme::Http);
    for (TestHttpServer* s : {&https, &http}) {
        s->Answer("/text", 200, GetParam().contentType, GetParam().body);
        s->Start();
    }
    EXPECT_EQ(Post(https.Url("/text")), GetParam().text);
    EXPECT_EQ(Post(http.Url("/text")), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Types, Charset,
    ::testing::Values(
        CharsetCase{"NoneMeansUtf8", "text/plain", "\xC3\xA9t\xC3\xA9", QStringLiteral("été")},
        CharsetCase{"Latin1", "text/plain; charset=ISO-8859-1", "\xE9t\xE9", QStringLiteral("été")},
        CharsetCase{"Windows1252", "text/plain; charset=windows-1252", "\x80 \x93OK\x94",
                    QStringLiteral("€ “OK”")},
        CharsetCase{"QuotedAndCapitalised", "text/html; Charset=\"UTF-8\"", "\xE2\x82\xAC",
                    QStringLiteral("€")},
        CharsetCase{"Utf16LittleEndian", "text/plain;charset=utf-16le", std::string("O\0K\0", 4),
                    QStringLiteral("OK")}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown charset fails, with its name in the message, instead of the body being decoded some
// other way.
TEST(Charset, AnUnknownCharacterSetFails) {
    TestHttpServer https(Scheme::Https);
    https.Answer("/text", 200, "text/plain; charset=x-no-such-set", "OK");
    https.Start();
    EXPECT_TRUE(FailureOf([&] {
                    return PostResult(https.Url("/text"));
                }).contains(QStringLiteral("x-no-such-set")));
}

TEST(Reply, MoreThanOneMebibyteFailsAfterDecompressionToo) {
    // 1 MiB is 1048576 bytes. Exactly that much passes on both schemes, and one byte more fails
    // with "1 MiB" in the message.
    const std::string mebibyte(1024 * 1024, 'x');
    TestHttpServer https(Scheme::Https), http(Scheme::Http);
    for (TestHttpServer* s : {&https, &http}) {
        s->Answer("/full", 200, "application/octet-stream", mebibyte);
        s->Answer("/over", 200, "application/octet-stream", mebibyte + "y");
        // This route gzips 2 MiB into a small body, so only a limit applied after decompression
        // catches it; it is checked over TLS.
        s->Post("/bomb", [&mebibyte](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(testsupport::Gzip(mebibyte + mebibyte), "application/octet-stream");
        });
        s->Start();
    }
    EXPECT_EQ(Post(https.Url("/full")).size(), 1024 * 1024);
    EXPECT_EQ(Post(http.Url("/full")).size(), 1024 * 1024);
    EXPECT_TRUE(FailureOf([&] {
                    return PostResult(https.Url("/over"));
                }).contains(QStringLiteral("1 MiB")));
    EXPECT_TRUE(
        FailureOf([&] { return PostResult(http.Url("/over")); }).contains(QStringLiteral("1 MiB")));
    EXPECT_TRUE(FailureOf([&] {
                    return PostResult(https.Url("/bomb"));
                }).contains(QStringLiteral("1 MiB")));
}

// --- Time-outs and certificates ---------------------------------------------------

TEST(Timeouts, TheResponseTimeOutIsAWaitForDataNotForTheWholeReply) {
    TestHttpServer https(Scheme::Https);
    // Six pieces 150 ms apart: longer than the time-out in all, never idle that long.
    https.Trickle("/trickle", 6, 150);
    // Stall holds the handler for 30 s, so a post with a 300 ms response time-out must fail with
    // "No reply" instead of waiting.
    https.Post("/silent", [&https](const httplib::Request&, httplib::Response& res) {
        https.Stall(30000);
        res.set_content("late", "text/plain");
    });
    https.Start();
    EXPECT_EQ(Post(https.Url("/trickle"), {QStringLiteral("a=1")}, 3000, 500),
              QStringLiteral("xxxxxx"));
    EXPECT_TRUE(FailureOf([&] {
                    return PostResult(https.Url("/silent"), {QStringLiteral("a=1")}, 3000, 300);
                }).contains(QStringLiteral("No reply")));
}

// A server that sends a byte now and then, never pausing as long as the
// response time-out, can't hold a post: it is given up on once the two
// time-outs have passed in all.
TEST(Timeouts, ATricklingServerIsGivenUpOnAfterBothTimeOutsInAll) {
    TestHttpServer https(Scheme::Https);
    // Here 200 pieces 100 ms apart never pause for 1000 ms. The cap on the whole reply is the two
    // time-outs added, 1000 + 1000 = 2000 ms, which the message names together with the host.
    https.Trickle("/trickle", 200, 100);  // 20 s in all
    https.Start();
    EXPECT_EQ(FailureOf([&] {
                  return PostResult(https.Url("/trickle"), {QStringLiteral("a=1")}, 1000, 1000);
              }),
              QStringLiteral("No whole reply from 127.0.0.1 within 2000 ms."));
}

TEST(Timeouts, ASilentHandshakeFailsOnTheConnectTimeOut) {
    // The silent port never answers, so the 200 ms connect time-out fails the post, not the 5000
    // ms response time-out.
    DeadPort silent(DeadPort::Kind::Silent);
    EXPECT_TRUE(FailureOf([&] {
                    return PostResult(silent.Url(QStringLiteral("https"), QStringLiteral("/x")),
                                      {QStringLiteral("a=1")}, 200, 5000);
                }).contains(QStringLiteral("within 200 ms")));
}

// A post that is told to stop gives up at once, also while it waits for a
// server that never answers, whatever its time-outs.
TEST(Timeouts, AStoppedPostEndsWithoutWaitingForItsTimeOuts) {
    DeadPort silent(DeadPort::Kind::Silent);
    int polls = 0;
    online::PostFormOptions options = TrustTestCa();
    // keepGoing is polled while the post waits. It returns true for polls 1 to 4 and false on the
    // fifth (++polls is 5, and 5 < 5 is false), so the post stops after exactly five polls despite
    // its one-hour time-outs.
    options.keepGoing = [&polls] { return ++polls < 5; };
    EXPECT_EQ(FailureOf([&] {
                  return online::PostForm(silent.Url(QStringLiteral("https"), QStringLiteral("/x")),
                                          {QStringLiteral("a=1")}, 3600000, 3600000, options);
              }),
              QStringLiteral("Posting to 127.0.0.1 was stopped."));
    EXPECT_EQ(polls, 5);
}

TEST(Certificates, AServerTheSystemStoreDoesNotTrustIsRefused) {
    TestHttpServer https(Scheme::Https);
    https.Answer("/x", 200, "text/plain", "OK");
    https.Start();
    // Called without TrustTestCa, the test CA isn't trusted, so the handshake fails and no request
    // reaches the handler.
    EXPECT_FALSE(FailureOf([&] {
                     return online::PostForm(https.Url("/x"), {QStringLiteral("a=1")}, 3000, 3000);
                 }).isEmpty());
    EXPECT_TRUE(https.Requests().empty());
}

TEST(Certificates, TheCertificateMustNameTheHost) {
    TestHttpServer https(Scheme::Https);
    https.Answer("/x", 200, "text/plain", "OK");
    https.Start();
    // The test certificate names 127.0.0.1 and localhost, not 127.0.0.2.
    QString url = https.Url("/x");
    url.replace(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"));
    EXPECT_FALSE(FailureOf([&] { return PostResult(url); }).isEmpty());
}

// Any scheme other than http or https, and text that isn't an address, must end in a failure, not
// a reply.
TEST(Addresses, OnlyHttpAndHttpsAreSpoken) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not an address"})
        EXPECT_FALSE(FailureOf([&] { return PostResult(QString::fromLatin1(url)); }).isEmpty())
            << url;
}

// --- Threads -----------------------------------------------------------------------

TEST(Threads, TwoPostsAtOnceEachGetTheirOwnReply) {
    TestHttpServer https(Scheme::Https);
    // Each handler stalls for 100 ms, so the two posts overlap, and each must still get back its
    // own n.
    https.Post("/echo", [&https](const httplib::Request& req, httplib::Response& res) {
        https.Stall(100);
        res.set_content(req.get_param_value("n"), "text/plain");
    });
    https.Start();
    // Each thread writes only its own slot, and the slots are read only after both threads are
    // joined.
    QString replies[2];
    std::thread workers[2];
    for (int i = 0; i < 2; ++i)
        workers[i] = std::thread(
            [&, i] { replies[i] = Post(https.Url("/echo"), {QStringLiteral("n=%1").arg(i)}); });
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(replies[0], QStringLiteral("0"));
    EXPECT_EQ(replies[1], QStringLiteral("1"));
}

}  // namespace
