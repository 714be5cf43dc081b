#include <windows.h>

#include <atomic>

#include "encoder/stopsignals.h"

namespace encoder {
namespace {

std::atomic<bool> stopRequested{false};

// Ctrl+C, Ctrl+Break and a closed console are recorded, so that the pipeline ends its
// children and removes a half-written output instead of leaving it.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    stopRequested = true;
    return TRUE;
}

}  // namespace

void InstallStopHandlers() {
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool StopRequested() {
    return stopRequested;
}

// The console's control handler runs on a thread of its own, never interrupting another
// thread's waits: there is nothing to block.
StopSignalsBlocked::StopSignalsBlocked() = default;

StopSignalsBlocked::~StopSignalsBlocked() = default;

}  // namespace encoder
