#pragma once

#include <QStringList>

#include "online/runupdatecheck.h"
#include "support/scratchsettings.h"
#include "support/testcertificates.h"

namespace testsupport {

// An update check set up against the given addresses, with its store in a
// scratch folder, a fixed "today" (12/13/26), the running version 2.6 and a
// recorder for the announcement box.
struct CheckRig {
    ScratchSettings scratch;
    online::UpdateSettings settings{QStringLiteral("ZELPRAM"), QStringLiteral("Imagoreel")};
    QString today = QStringLiteral("12/13/26");
    QStringList boxes;

    online::UpdateCheckSetup Setup(const QString& secureUrl, const QString& plainUrl) {
        online::UpdateCheckSetup setup{
            .target = {.secureUrl = secureUrl,
                       .plainUrl = plainUrl,
                       .connectTimeoutMs = 3000,
                       .responseTimeoutMs = 3000,
                       .options = {SharedTestCertificates().caFile}},
            .settings = settings,
            .appTitle = QStringLiteral("ZELPRAM - Imagoreel"),
            .appVersion = QStringLiteral("2.6"),
            .today = [this] { return today; },
            .showImportant = [this](const QString& text) { boxes << text; },
        };
        return setup;
    }
    void Store(const char* name, const char* value) {
        if (value) settings.WriteText(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    QString Stored(const char* name) const { return settings.ReadText(QString::fromUtf8(name)); }
};

}  // namespace testsupport
