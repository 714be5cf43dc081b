#include "online/runupdatecheck.h"

#include <QDate>

#include "about/identity.h"
#include "base/text.h"
#include "online/checkreply.h"
#include "online/onlinelog.h"
#include "platform/localetag.h"
#include "platform/osdescription.h"
#include "platform/shortdate.h"

namespace online {

using namespace Qt::StringLiterals;

namespace {

const QString kShowUpdate = u"ShowUpdate"_s;
const QString kLastUpdateCheck = u"LastUpdateCheck"_s;
const QString kLastUpdateCheckCount = u"LastUpdateCheckCount"_s;
constexpr int kContactsPerDay = 5;

// Asks the server and, after a valid reply, records the contact, shows the
// announcement and decides whether the notification is due. Fails when no
// valid reply came.
base::Result<void> ContactServer(const UpdateCheckSetup& setup, UpdateCheckResult& state,
                                 const QString& lastDate, int lastCount, const QString& today) {
    const base::Result<ServerReply> posted = PostToServer(
        setup.target, CheckFields(setup.appTitle, setup.appVersion, platform::GetOSDescription(),
                                  platform::GetLocaleTag()));
    if (!posted) return posted.Error();
    const std::optional<CheckReply> reply = ParseCheckReply(posted->text);
    if (!reply) return base::Failure{u"The server's reply is no update check reply."_s, {}, {}};

    // Below the daily limit here when the date is today's, so this can't overflow.
    const int newCount = lastDate == today ? lastCount + 1 : 1;
    // A contact that can't be recorded still counts for this run.
    if (!setup.settings.WriteText(kLastUpdateCheck, today) ||
        !setup.settings.WriteText(kLastUpdateCheckCount, QString::number(newCount)))
        qCInfo(lcOnline) << "The update check could not record its contact with the server.";

    state.ServerVersion = reply->serverVersion;
    state.DownloadURL = reply->downloadUrl;

    if (!base::TrimBlanks(reply->important).isEmpty() && setup.showImportant)
        setup.showImportant(reply->important);

    state.UpdateAvailable = IsOtherVersion(state.ServerVersion, setup.appVersion) &&
                            state.ShowUpdateValue == 1 &&
                            (lastDate != today || newCount < kContactsPerDay);
    return base::Done();
}

}  // namespace

UpdateCheckSetup DefaultUpdateCheckSetup() {
    return UpdateCheckSetup{
        .target = MakerServerTarget(u"/php/check2.php"_s, 10000, 10000),
        .settings = UpdateSettings(about::AppCompanyName(), about::AppProductName()),
        .appTitle = about::AppTitle(),
        .appVersion = about::AppVersion(),
        .today = [] { return platform::ShortDateText(QDate::currentDate()); },
        .showImportant = {},
    };
}

QStringList CheckFields(const QString& appTitle, const QString& appVersion,
                        const QString& osDescription, const QString& localeTag) {
    return {u"cmd=check"_s, u"appname="_s + appTitle, u"version="_s + appVersion,
            u"os="_s + osDescription, u"local="_s + localeTag};
}

bool IsOtherVersion(const QString& serverVersion, const QString& appVersion) {
    if (serverVersion == appVersion) return false;
    QString digits = serverVersion;
    digits.remove(u'.');
    // An optional sign and decimal digits only: no blanks, no letters.
    const qsizetype first = digits.startsWith(u'-') || digits.startsWith(u'+') ? 1 : 0;
    if (digits.size() == first) return false;
    for (qsizetype i = first; i < digits.size(); ++i)
        if (digits[i] < u'0' || digits[i] > u'9') return false;
    bool fits = false;
    digits.toInt(&fits, 10);
    return fits;
}

UpdateCheckResult RunUpdateCheck(const UpdateCheckSetup& setup) {
    UpdateCheckResult state;
    try {
        state.UpdateSettingsStore = setup.settings;
        const QString lastDate = setup.settings.ReadText(kLastUpdateCheck);
        const int lastCount = setup.settings.ReadInteger(kLastUpdateCheckCount, 0);
        state.ShowUpdateValue = setup.settings.ReadInteger(kShowUpdate, 1);
        if (state.ShowUpdateValue == 0) return state;

        const QString today = setup.today();
        if (lastDate == today && lastCount >= kContactsPerDay) return state;

        // The check is silent by design: a server that can't be reached or
        // answers nonsense is no news to the user, so why is only logged.
        if (const base::Result<void> contact =
                ContactServer(setup, state, lastDate, lastCount, today);
            !contact)
            qCInfo(lcOnline).noquote()
                << "The update check got no answer:" << contact.Error().MessageWithReason();
    } catch (const std::exception& error) {
        // Whatever went wrong, the check announces nothing and still finishes.
        qCWarning(lcOnline) << "The update check stopped:" << error.what();
    } catch (...) {
        qCWarning(lcOnline) << "The update check stopped.";
    }
    return state;
}

}  // namespace online
