#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "online/serverpost.h"
#include "online/updatecheckstate.h"
#include "online/updatesettings.h"

namespace online {

// Everything the check takes from outside, so that tests can point it at
// their own server, store and date.
struct UpdateCheckSetup {
    // Where "cmd=check" is posted; a check whose post is stopped
    // (target.options.keepGoing) announces nothing.
    ServerTarget target;
    UpdateSettings settings;  // "ShowUpdate", "LastUpdateCheck", "LastUpdateCheckCount"
    QString appTitle;         // "appname="
    QString appVersion;       // "version=", and the version an update must differ from
    // Today's date in the user's short date format; read once per check.
    std::function<QString()> today;
    // Shows the server's announcement with the caption "IMPORTANT" and returns
    // once the user closed it. Empty: no box.
    std::function<void(const QString& text)> showImportant;
};

// The maker's server at "/php/check2.php" with 10-second time-outs, the
// program's own identity and store, and the system's date.
UpdateCheckSetup DefaultUpdateCheckSetup();

// The request fields in wire order: cmd, appname, version, os, local.
QStringList CheckFields(const QString& appTitle, const QString& appVersion,
                        const QString& osDescription, const QString& localeTag);

// True when `serverVersion` names a version to announce: it differs from
// `appVersion` (as text) and, without its dots, is a decimal number that fits
// a signed 32-bit integer.
bool IsOtherVersion(const QString& serverVersion, const QString& appVersion);

// The check, once, on the calling thread: reads the store, contacts the server
// at most five times a day while notifications are on, records a valid contact,
// shows the announcement and returns what it found, whichever way the check
// went; never throws.
UpdateCheckResult RunUpdateCheck(const UpdateCheckSetup& setup);

}  // namespace online
