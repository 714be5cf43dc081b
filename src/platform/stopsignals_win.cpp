#include "platform/stopsignals.h"

#include <io.h>

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/wintext.h"

namespace platform {
namespace {

std::atomic<bool> stopSignal{false};

// The object that carries a notification to its thread's event loop; the
// console's control handler runs on a thread of its own, so it reaches the
// object only under the lock.
class StopNotifier : public QObject {
public:
    StopNotifier(std::function<void()> onSignal, QObject* parent);
    ~StopNotifier() override;
    void Notify() { onSignal_(); }

private:
    std::function<void()> onSignal_;
};

std::mutex notifierLock;
StopNotifier* notifier = nullptr;

StopNotifier::StopNotifier(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    const std::lock_guard<std::mutex> guard(notifierLock);
    notifier = this;
}

StopNotifier::~StopNotifier() {
    const std::lock_guard<std::mutex> guard(notifierLock);
    if (notifier == this) notifier = nullptr;
}

// Ctrl+C, Ctrl+Break and the console window being closed are recorded (and
// passed on to a listening event loop) instead of ending the process at once.
BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: {
            stopSignal = true;
            const std::lock_guard<std::mutex> guard(notifierLock);
            if (notifier) {
                StopNotifier* target = notifier;
                QMetaObject::invokeMethod(
                    target, [target] { target->Notify(); }, Qt::QueuedConnection);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

void CatchStopSignals() {
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool StopSignalReceived() {
    return stopSignal;
}

void RequestStop() {
    stopSignal = true;
}

void NotifyStopSignals(QObject* context, std::function<void()> onSignal) {
    new StopNotifier(std::move(onSignal), context);
    CatchStopSignals();
}

bool StandardInputIsTerminal() {
    return ::_isatty(::_fileno(stdin)) != 0;
}

bool StandardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

}  // namespace platform
