#pragma once

#include <functional>
#include <optional>

#include "online/updatecheckstate.h"

namespace online {

// What the main window does once the check is done.
struct CheckOutcome {
    bool menuChecked = true;        // "Update Notifications" stays checked
    bool showNotification = false;  // open the update notification window
};

// One tick of the main window's check timer. The first tick sets CheckStarted
// and calls `startChecker`. A later tick that finds the check's result returns
// the outcome: the caller then stops the timer, enables the menu item with
// the check mark given and opens the notification window when due. Any other
// tick returns nothing. User-interface thread only.
std::optional<CheckOutcome> TimerCheckerTick(UpdateCheckState& state,
                                             const std::function<void()>& startChecker);

// Stores "ShowUpdate" as "1" (on) or "0" (off) for the next start. Only after
// the check has finished; before that, or without a store, it does nothing.
void SetShowUpdate(UpdateCheckState& state, bool on);

}  // namespace online
