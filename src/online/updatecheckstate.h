#pragma once

#include <QString>
#include <optional>

#include "online/updatesettings.h"

namespace online {

// What one update check found, handed from its worker to the user-interface
// thread when the check has ended, whichever way it went.
struct UpdateCheckResult {
    bool UpdateAvailable = false;  // the notification window is due
    QString ServerVersion;         // the version the server named
    QString DownloadURL;           // the download address it named; may be empty
    int ShowUpdateValue = 1;       // "ShowUpdate" as the check read it
    std::optional<UpdateSettings> UpdateSettingsStore;  // set once the store was read
};

// The main window's side of the check, on the user-interface thread only.
struct UpdateCheckState {
    int CheckStarted = 0;
    std::optional<UpdateCheckResult> Result;  // once the check's result came back

    bool Finished() const { return Result.has_value(); }
};

}  // namespace online
