#pragma once

#include <QString>
#include <atomic>
#include <optional>

#include "online/updatesettings.h"

namespace online {

// What the update check's worker hands to the user-interface thread. The
// worker writes every other member strictly before it stores CheckFinished
// (release); the user-interface thread reads them only after it has loaded
// CheckFinished as true (acquire). No lock is needed.
struct UpdateCheckState {
    int CheckStarted = 0;                    // user-interface thread only
    std::atomic<bool> CheckFinished{false};  // set last by the worker
    bool UpdateAvailable = false;            // the notification window is due
    QString ServerVersion;                   // the version the server named
    QString DownloadURL;                     // the download address it named; may be empty
    int ShowUpdateValue = 1;                 // "ShowUpdate" as the worker read it
    std::optional<UpdateSettings> UpdateSettingsStore;  // set by the worker before it finishes

    bool Finished() const { return CheckFinished.load(std::memory_order_acquire); }
};

// The one state of this process. Never destroyed, so a worker still waiting
// for the server when the program ends never touches a destroyed object.
UpdateCheckState& TheUpdateCheckState();

}  // namespace online
