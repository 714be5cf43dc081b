/*
 * Runs the update check end to end against local test servers and checks what it stores and shows.
 * A table of cases drives RunUpdateCheck from the stored settings and a server reply. For each
 * case it checks whether the server is contacted, which date and count are written back, whether
 * an update is announced and which message box appears. Further tests cover the posted form
 * fields, the fallback from the secure to the plain address, a stopped check, repeated starts on
 * one day, the raw settings layout, version comparison, which download addresses are opened, and
 * the timer tick and menu item that read and write the result state. CheckRig holds the stored
 * values and collected boxes that setup and assertions share.
 */
#include "online/runupdatecheck.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include "online/downloadaddress.h"
#include "online/updatechecktimer.h"
#include "platform/localetag.h"
#include "platform/osdescription.h"
#include "support/checkrig.h"
#include "support/makerserver.h"
#include "support/qtprint.h"
#include "support/testcertificates.h"
#include "support/testhttpserver.h"

namespace {

using namespace Qt::StringLiterals;
using testsupport::DeadPort;
using testsupport::TestHttpServer;

using testsupport::CheckRig;

// Expected value of LastUpdateCheck after a check; the tests compare the stored date with it
// directly, so it must equal the day CheckRig reports as today.
const QString kToday = u"12/13/26"_s;
const QString kAppVersion = u"2.6"_s;

// A well-formed reply naming a version other than kAppVersion, with result 1 and an empty
// important field; it is the same text Reply("2.7") builds.
const std::string kNewer =
    "<version>2.7</version>\r\n<url>https://example.invalid/get</url>\r\n\r\n"
    "<result>1</result>\r\n\r\n<important></important>\r\n";

// --- The decision table: stored values x ShowUpdate x reply ------------------

struct DecisionCase {
    // Used as the generated test name, so it must be unique and hold only identifier characters.
    const char* name;
    const char* lastDate;    // nullptr: not stored
    const char* lastCount;   // nullptr: not stored
    const char* showUpdate;  // nullptr: not stored
    // Body the HTTPS test server returns for the check path.
    std::string reply;
    // Expected:
    bool contacted;
    // Expected stored values after the run; an empty string stands for a key that is still absent,
    // as Stored yields an empty string then.
    const char* dateAfter;
    const char* countAfter;
    bool updateAvailable;
    // Expected ServerVersion; empty when no contact was made or the reply gave no version.
    const char* serverVersion;
    const char* box;  // nullptr: no box
};

// Builds a reply in the layout the check parses: version and url lines, a blank line, the result
// line, a blank line, then the important line, each ended by CRLF. Rows such as ThreeLines show
// that a reply without the blank lines records nothing.
std::string Reply(const std::string& version, const std::string& result = "1",
                  const std::string& important = "") {
    return "<version>" + version + "</version>\r\n<url>https://example.invalid/get</url>\r\n\r\n" +
           "<result>" + result + "</result>\r\n\r\n<important>" + important + "</important>\r\n";
}

// Rows show the reply rules. An update is announced only if the version differs from kAppVersion
// and is a number once its dots are removed, older versions included. An ERROR reply, result 2 or
// a reply missing the blank lines leaves date and count as they were. A capital V in the first
// line still counts the contact but yields no version. Important text that is not blank becomes
// one untrimmed message box, even without an update or on a fifth contact. Blanks alone give no
// box.
class Decision : public ::testing::TestWithParam<DecisionCase> {};

// The plain address is a refusing dead port, so a reply can come only from the HTTPS server, whose
// request count shows whether contact was made.
TEST_P(Decision, ContactWritesAnnouncementAndBox) {
    const DecisionCase& c = GetParam();
    TestHttpServer server(TestHttpServer::Scheme::Https);
    server.Answer("/php/check2.php", 200, "text/plain", c.reply);
    server.Start();
    DeadPort plain(DeadPort::Kind::Refusing);
    CheckRig rig;
    // Null fields leave the key absent, as the struct's comments mark.
    rig.Store("LastUpdateCheck", c.lastDate);
    rig.Store("LastUpdateCheckCount", c.lastCount);
    rig.Store("ShowUpdate", c.showUpdate);

    const online::UpdateCheckResult state = online::RunUpdateCheck(
        rig.Setup(server.Url("/php/check2.php"), plain.Url(u"http"_s, u"/php/check2.php"_s)));

    EXPECT_EQ(server.Requests().size(), c.contacted ? 1u : 0u);
    EXPECT_EQ(rig.Stored("LastUpdateCheck"), QString::fromUtf8(c.dateAfter));
    EXPECT_EQ(rig.Stored("LastUpdateCheckCount"), QString::fromUtf8(c.countAfter));
    EXPECT_EQ(state.UpdateAvailable, c.updateAvailable);
    EXPECT_EQ(state.ServerVersion, QString::fromUtf8(c.serverVersion));
    // At most one message box is expected, holding the important text exactly as sent.
    EXPECT_EQ(rig.boxes, c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
    // ShowUpdate is only ever written by the menu item.
    EXPECT_EQ(rig.Stored("ShowUpdate"), QString::fromUtf8(c.showUpdate ? c.showUpdate : ""));
}

// Rows show the count rules. With today's date stored and a count below 5, the count is raised by
// one and the server is contacted, but only a raised count of 4 or less announces. A count of 5 or
// more on the same day makes no contact, and 2147483647 is left as it is. Another date, a date in
// another format or a count that is not a number starts again at 1. ShowUpdate 0 skips the check,
// 2 checks without announcing, and any other value counts as on.
INSTANTIATE_TEST_SUITE_P(
    Table, Decision,
    ::testing::Values(
        // name, date, count, ShowUpdate, reply -> contacted, date, count, available, version, box
        DecisionCase{"FirstStartEver", nullptr, nullptr, nullptr, kNewer,  //
                     true, "12/13/26", "1", true, "2.7", nullptr},
        DecisionCase{"FourthContactToday", "12/13/26", "3", "1", kNewer,  //
                     true, "12/13/26", "4", true, "2.7", nullptr},
        DecisionCase{"FifthContactCountsButAnnouncesNothing", "12/13/26", "4", "1", kNewer,  //
                     true, "12/13/26", "5", false, "2.7", nullptr},
        DecisionCase{"SixthStartMakesNoContact", "12/13/26", "5", "1", kNewer,  //
                     false, "12/13/26", "5", false, "", nullptr},
        DecisionCase{"FarAboveTheLimit", "12/13/26", "9", "1", kNewer,  //
                     false, "12/13/26", "9", false, "", nullptr},
        DecisionCase{"HighCountFromAnotherDayStartsAgain", "12/12/26", "9", "1", kNewer,  //
                     true, "12/13/26", "1", true, "2.7", nullptr},
        DecisionCase{"DateInAnotherFormatIsAnotherDay", "13.12.26", "5", "1", kNewer,  //
                     true, "12/13/26", "1", true, "2.7", nullptr},
        DecisionCase{"CountNotANumber", "12/13/26", "x", "1", kNewer,  //
                     true, "12/13/26", "1", true, "2.7", nullptr},
        DecisionCase{"CountAtTheTopOfTheRange", "12/13/26", "2147483647", "1", kNewer,  //
                     false, "12/13/26", "2147483647", false, "", nullptr},
        DecisionCase{"NotificationsOff", "12/12/26", "2", "0", kNewer,  //
                     false, "12/12/26", "2", false, "", nullptr},
        DecisionCase{"ShowUpdateTwoCountsButAnnouncesNothing", nullptr, nullptr, "2", kNewer,  //
                     true, "12/13/26", "1", false, "2.7", nullptr},
        DecisionCase{"ShowUpdateNotANumberCountsAsOn", nullptr, nullptr, "yes", kNewer,  //
                     true, "12/13/26", "1", true, "2.7", nullptr},
        DecisionCase{"SameVersion", nullptr, nullptr, nullptr, Reply("2.6", "0"),  //
                     true, "12/13/26", "1", false, "2.6", nullptr},
        DecisionCase{"OlderVersionIsAnnouncedToo", nullptr, nullptr, nullptr, Reply("2.5"),  //
                     true, "12/13/26", "1", true, "2.5", nullptr},
        DecisionCase{"VersionWithALetter", nullptr, nullptr, nullptr, Reply("2.7b"),  //
                     true, "12/13/26", "1", false, "2.7b", nullptr},
        DecisionCase{"VersionWithATrailingBlank", nullptr, nullptr, nullptr, Reply("2.7 "),  //
                     true, "12/13/26", "1", false, "2.7 ", nullptr},
        DecisionCase{"VersionBeyond32Bits", nullptr, nullptr, nullptr, Reply("99999.99999"),  //
                     true, "12/13/26", "1", false, "99999.99999", nullptr},
        DecisionCase{"CapitalVInLineOneStillCounts", "12/13/26", "1", "1",
                     "<Version>2.7</Version>\r\n<url>u</url>\r\n\r\n<result>1</result>\r\n",  //
                     true, "12/13/26", "2", false, "", nullptr},
        DecisionCase{"ErrorReply", "12/12/26", "3", nullptr, "ERROR: database down\r\n",  //
                     true, "12/12/26", "3", false, "", nullptr},
        DecisionCase{"ResultTwo", nullptr, nullptr, nullptr, Reply("2.7", "2"),  //
                     true, "", "", false, "", nullptr},
        DecisionCase{"ThreeLines", nullptr, nullptr, nullptr,
                     "<version>2.7</version>\r\n<url>u</url>\r\n<result>1</result>\r\n",  //
                     true, "", "", false, "", nullptr},
        DecisionCase{"ImportantTextWithoutUpdate", nullptr, nullptr, nullptr,
                     Reply("2.6", "0", " Server moves on Monday "),  //
                     true, "12/13/26", "1", false, "2.6", " Server moves on Monday "},
        DecisionCase{"ImportantTextWithUpdate", nullptr, nullptr, nullptr,
                     Reply("2.7", "1", "Read this"),  //
                     true, "12/13/26", "1", true, "2.7", "Read this"},
        DecisionCase{"ImportantBlanksOnly", nullptr, nullptr, nullptr,
                     Reply("2.7", "1", " \t "),  //
                     true, "12/13/26", "1", true, "2.7", nullptr},
        DecisionCase{"ImportantOnAFifthContact", "12/13/26", "4", nullptr,
                     Reply("2.7", "1", "Note"),  //
                     true, "12/13/26", "5", false, "2.7", "Note"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The request and the way to the server ------------------------------------

TEST(UpdateCheck, PostsTheFiveFieldsInOrder) {
    TestHttpServer server(TestHttpServer::Scheme::Https);
    server.Answer("/php/check2.php", 200, "text/plain", kNewer);
    server.Start();
    CheckRig rig;
    // Both addresses name the same server; because the secure one answers, exactly one request
    // arrives.
    const online::UpdateCheckResult state =
        online::RunUpdateCheck(rig.Setup(server.Url("/php/check2.php"), server.Url("/unused")));

    ASSERT_EQ(server.Requests().size(), 1u);
    // The body is parsed as a URL query, so the fields must be posted form-encoded as name=value
    // pairs joined by ampersands.
    const QUrlQuery body(QString::fromStdString(server.Requests()[0].body));
    QStringList names;
    // Names are collected in posted order, so the comparison checks order as well as presence.
    for (const auto& [name, value] : body.queryItems(QUrl::FullyDecoded)) names << name;
    EXPECT_EQ(names, (QStringList{u"cmd"_s, u"appname"_s, u"version"_s, u"os"_s, u"local"_s}));
    const auto value = [&body](const QString& name) {
        // QUrlQuery does not turn '+' into a space when decoding, so form-encoded spaces, such as
        // those in the application name, are restored here.
        return body.queryItemValue(name, QUrl::FullyDecoded).replace(u'+', u' ');
    };
    EXPECT_EQ(value(u"cmd"_s), u"check"_s);
    EXPECT_EQ(value(u"appname"_s), u"ZELPRAM - Imagoreel"_s);
    EXPECT_EQ(value(u"version"_s), kAppVersion);
    // os and local are compared with the platform helpers' own output rather than fixed text, so
    // the test holds on any machine.
    EXPECT_EQ(value(u"os"_s), platform::GetOSDescription());
    EXPECT_EQ(value(u"local"_s), platform::GetLocaleTag());
}

TEST(UpdateCheck, SecureAttemptFailsAndThePlainOneIsUsed) {
    // The secure address refuses connections, so the result and the count of 1 can only come from
    // the plain attempt.
    testsupport::MakerServer maker("version=2.7\nurl=https://example.invalid/new\nimportant=\n");
    DeadPort secure(DeadPort::Kind::Refusing);
    CheckRig rig;
    const online::UpdateCheckResult state = online::RunUpdateCheck(rig.Setup(
        secure.Url(u"https"_s, u"/php/check2.php"_s), maker.HttpUrl(u"/php/check2.php"_s)));
    EXPECT_TRUE(state.UpdateAvailable);
    EXPECT_EQ(state.ServerVersion, u"2.7"_s);
    EXPECT_EQ(state.DownloadURL, u"https://example.invalid/new"_s);
    EXPECT_EQ(rig.Stored("LastUpdateCheckCount"), u"1"_s);
}

TEST(UpdateCheck, BothAttemptsFailingWritesNothing) {
    // With both attempts refused, the count stays at 2 and nothing is announced. The result still
    // carries a settings store, which lets the menu item write ShowUpdate later, as the
    // SetShowUpdate test shows.
    DeadPort secure(DeadPort::Kind::Refusing), plain(DeadPort::Kind::Refusing);
    CheckRig rig;
    rig.Store("LastUpdateCheck", "12/13/26");
    rig.Store("LastUpdateCheckCount", "2");
    const online::UpdateCheckResult state = online::RunUpdateCheck(
        rig.Setup(secure.Url(u"https"_s, u"/p"_s), plain.Url(u"http"_s, u"/p"_s)));
    EXPECT_FALSE(state.UpdateAvailable);
    EXPECT_EQ(rig.Stored("LastUpdateCheckCount"), u"2"_s);
    ASSERT_TRUE(state.UpdateSettingsStore.has_value());
}

TEST(UpdateCheck, AStoppedCheckRecordsAndAnnouncesNothing) {
    TestHttpServer server(TestHttpServer::Scheme::Https);
    server.Answer("/php/check2.php", 200, "text/plain", Reply("2.7", "1", "Hello"));
    server.Start();
    CheckRig rig;
    online::UpdateCheckSetup setup =
        rig.Setup(server.Url("/php/check2.php"), server.Url("/unused"));
    // A keepGoing that returns false stops the check before any request, so no count, version or
    // box is recorded.
    setup.target.options.keepGoing = [] { return false; };
    const online::UpdateCheckResult state = online::RunUpdateCheck(setup);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(state.UpdateAvailable);
    EXPECT_EQ(state.ServerVersion, QString());
    EXPECT_EQ(rig.Stored("LastUpdateCheckCount"), QString());
    EXPECT_TRUE(rig.boxes.isEmpty());
}

TEST(UpdateCheck, SixStartsOnOneDayAgainstTheMakersServer) {
    testsupport::MakerServer maker;  // names 2.7
    CheckRig rig;
    std::vector<bool> announced;
    std::vector<QString> named;
    // All six starts share the rig's stored values. Starts one to five contact the server and
    // raise the count to 5, but only the first four announce, and the sixth makes no contact.
    for (int start = 1; start <= 6; ++start) {
        const online::UpdateCheckResult state = online::RunUpdateCheck(
            rig.Setup(maker.HttpsUrl(u"/php/check2.php"_s), maker.HttpUrl(u"/php/check2.php"_s)));
        announced.push_back(state.UpdateAvailable);
        named.push_back(state.ServerVersion);
    }
    EXPECT_EQ(announced, (std::vector<bool>{true, true, true, true, false, false}));
    // The sixth start did not hear from the server at all.
    EXPECT_EQ(named, (std::vector<QString>{u"2.7"_s, u"2.7"_s, u"2.7"_s, u"2.7"_s, u"2.7"_s, {}}));
    EXPECT_EQ(rig.Stored("LastUpdateCheckCount"), u"5"_s);

    // The next day starts again at 1.
    rig.today = u"12/14/26"_s;
    // Changing rig.today makes the stored date another day, so the count restarts at 1 and the
    // update is announced again.
    const online::UpdateCheckResult nextDay = online::RunUpdateCheck(
        rig.Setup(maker.HttpsUrl(u"/php/check2.php"_s), maker.HttpUrl(u"/php/check2.php"_s)));
    EXPECT_TRUE(nextDay.UpdateAvailable);
    EXPECT_EQ(rig.Stored("LastUpdateCheck"), u"12/14/26"_s);
    EXPECT_EQ(rig.Stored("LastUpdateCheckCount"), u"1"_s);
}

TEST(UpdateCheck, ValuesAreStoredAsStringsInTheSettingsGroup) {
    TestHttpServer server(TestHttpServer::Scheme::Https);
    server.Answer("/php/check2.php", 200, "text/plain", kNewer);
    server.Start();
    CheckRig rig;
    const online::UpdateCheckResult state =
        online::RunUpdateCheck(rig.Setup(server.Url("/php/check2.php"), server.Url("/unused")));

    // Opens the settings with the same organisation and application names; the file path lying
    // under the rig's scratch folder shows the rig has redirected user-scope settings there.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, u"ZELPRAM"_s, u"Imagoreel"_s);
    EXPECT_TRUE(raw.fileName().startsWith(rig.scratch.Path()));
    // The count must be stored as a string, not an int, under the Settings group.
    EXPECT_EQ(raw.value(u"Settings/LastUpdateCheckCount"_s).typeId(), QMetaType::QString);
    EXPECT_EQ(raw.value(u"Settings/LastUpdateCheckCount"_s).toString(), u"1"_s);
    EXPECT_EQ(raw.value(u"Settings/LastUpdateCheck"_s).toString(), kToday);
}

// --- Versions, addresses -----------------------------------------------------

struct VersionCase {
    // Version text the server names; it is compared against a fixed 2.6.
    const char* server;
    // Expected result of IsOtherVersion for that text.
    bool other;
};

class OtherVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(OtherVersion, DiffersAndIsANumberWithoutItsDots) {
    EXPECT_EQ(online::IsOtherVersion(QString::fromUtf8(GetParam().server), u"2.6"_s),
              GetParam().other)
        << GetParam().server;
}

// The rows give the rule: true only when the text differs from 2.6 and, with every dot removed, is
// a plain ASCII number that fits in a signed 32-bit int. 2147483647 passes; 2147483648 fails, and
// so does 214748.3648, which becomes 2147483648. Blanks, a comma, a letter, empty text, a lone dot
// or fullwidth digits also fail.
INSTANTIATE_TEST_SUITE_P(
    Versions, OtherVersion,
    ::testing::Values(VersionCase{"2.7", true}, VersionCase{"2.5", true}, VersionCase{"10.0", true},
                      VersionCase{"3", true}, VersionCase{"2.6.1", true}, VersionCase{"2.6", false},
                      VersionCase{"", false}, VersionCase{".", false}, VersionCase{"2.7b", false},
                      VersionCase{"2.7 ", false}, VersionCase{" 2.7", false},
                      VersionCase{"2,7", false}, VersionCase{"2147483647", true},
                      VersionCase{"2147483648", false}, VersionCase{"214748.3648", false},
                      VersionCase{"２.７", false}));

struct AddressCase {
    const char* fromServer;
    // Expected address as text after DownloadAddress has processed it.
    const char* opened;  // nullptr: the maker's home page
};

class Download : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Download, OnlyWebAddressesAreOpened) {
    const QUrl opened = online::DownloadAddress(QString::fromUtf8(GetParam().fromServer));
    if (GetParam().opened)
        EXPECT_EQ(opened.toString(), QString::fromUtf8(GetParam().opened));
    else
        EXPECT_EQ(opened, online::MakerHomePage());
}

// Only http or https addresses with a valid host are opened, with the scheme lower-cased as the
// HTTP row shows. Anything else falls back to MakerHomePage: empty text, a file URL or bare path,
// a script or share scheme, a missing host or a blank in the host.
INSTANTIATE_TEST_SUITE_P(
    Addresses, Download,
    ::testing::Values(
        AddressCase{"https://example.invalid/get?v=2.7", "https://example.invalid/get?v=2.7"},
        AddressCase{"HTTP://example.invalid/x", "http://example.invalid/x"},
        AddressCase{"", nullptr}, AddressCase{"file:///usr/bin/xterm", nullptr},
        AddressCase{"/usr/bin/xterm", nullptr}, AddressCase{"javascript:alert(1)", nullptr},
        AddressCase{"smb://host/share/setup.exe", nullptr}, AddressCase{"https:///nohost", nullptr},
        AddressCase{"https://exa mple.invalid/", nullptr}));

TEST(Download, TheHomePageIsAPlainWebAddressOfTheServer) {
    // The fallback itself must be an http address with a host, so it would pass the same filter.
    EXPECT_EQ(online::MakerHomePage().scheme(), u"http"_s);
    EXPECT_FALSE(online::MakerHomePage().host().isEmpty());
}

// --- The timer's ticks and the menu item ---------------------------------------

TEST(TimerCheckerTick, StartsOnceThenWaitsThenReportsTheOutcome) {
    // Each row pairs a ShowUpdate value and availability with the expected outcome. The menu item
    // is checked for any value but 0, and the notification follows UpdateAvailable alone.
    struct Row {
        int showUpdateValue;
        bool updateAvailable;
        bool menuChecked;
    };
    for (const Row& row :
         {Row{1, true, true}, Row{1, false, true}, Row{0, false, false}, Row{2, false, true}}) {
        online::UpdateCheckState state;
        int starts = 0;
        const auto start = [&starts] { ++starts; };
        // The first tick calls start once, marks CheckStarted and reports no outcome yet.
        EXPECT_FALSE(online::TimerCheckerTick(state, start));
        EXPECT_EQ(state.CheckStarted, 1);
        EXPECT_FALSE(online::TimerCheckerTick(state, start));  // still checking
        EXPECT_EQ(starts, 1);

        // Filling Result is what lets the next tick report; start is still not called again.
        state.Result.emplace();
        state.Result->UpdateAvailable = row.updateAvailable;
        state.Result->ShowUpdateValue = row.showUpdateValue;
        const std::optional<online::CheckOutcome> outcome = online::TimerCheckerTick(state, start);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->menuChecked, row.menuChecked) << row.showUpdateValue;
        EXPECT_EQ(outcome->showNotification, row.updateAvailable);
        EXPECT_EQ(starts, 1);
    }
}

TEST(SetShowUpdate, WritesOneOrZeroOnlyOnceTheCheckIsDone) {
    CheckRig rig;
    online::UpdateCheckState state;
    // Before a result exists there is no settings store, so this call writes nothing.
    online::SetShowUpdate(state, false);  // before the check: no store yet
    EXPECT_EQ(rig.Stored("ShowUpdate"), QString());

    DeadPort dead(DeadPort::Kind::Refusing);
    rig.Store("ShowUpdate", "0");
    // Even with both attempts refused, the result keeps the store and the ShowUpdateValue read
    // when the check began.
    state.Result = online::RunUpdateCheck(
        rig.Setup(dead.Url(u"https"_s, u"/p"_s), dead.Url(u"http"_s, u"/p"_s)));
    EXPECT_EQ(state.Result->ShowUpdateValue, 0);
    // Writes 1 or 0 to the store but leaves the ShowUpdateValue read at the start unchanged.
    online::SetShowUpdate(state, true);
    EXPECT_EQ(rig.Stored("ShowUpdate"), u"1"_s);
    EXPECT_EQ(state.Result->ShowUpdateValue, 0);  // takes effect at the next start
    online::SetShowUpdate(state, false);
    EXPECT_EQ(rig.Stored("ShowUpdate"), u"0"_s);
}

}  // namespace
