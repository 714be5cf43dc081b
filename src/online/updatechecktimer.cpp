/*
 * Drives the main window's update check from its timer ticks. Stores the user's notification
 * choice once the check's result holds a settings store.
 */
#include "online/updatechecktimer.h"

namespace online {

using namespace Qt::StringLiterals;

std::optional<CheckOutcome> TimerCheckerTick(UpdateCheckState& state,
                                             const std::function<void()>& startChecker) {
    if (state.CheckStarted == 0) {
        state.CheckStarted = 1;
        startChecker();
        return std::nullopt;
    }
    if (!state.Finished()) return std::nullopt;
    // A ShowUpdate of 0 unchecks the menu item; any other value, the default 1 included, leaves it
    // checked.
    return CheckOutcome{.menuChecked = state.Result->ShowUpdateValue != 0,
                        .showNotification = state.Result->UpdateAvailable};
}

void SetShowUpdate(UpdateCheckState& state, bool on) {
    if (!state.Finished() || !state.Result->UpdateSettingsStore) return;
    state.Result->UpdateSettingsStore->WriteText(u"ShowUpdate"_s, on ? u"1"_s : u"0"_s);
}

}  // namespace online
