#pragma once

#include <QObject>
#include <QPointer>

#include "base/workerchannel.h"
#include "online/runupdatecheck.h"
#include "online/updatecheckstate.h"
#include "online/updatechecktimer.h"

class QAction;
class QTimer;
class QWidget;

namespace ui {

class UpdateNotice;

// The main window's side of the update check. The window's handlers call it:
// Tick on the update timer's tick, a second after the start, and
// NotificationsToggled when "Update Notifications" was triggered. The
// first tick starts the check on the controller's worker channel; the check
// shows the announcement box on this thread and waits for it, and hands its
// result back when it ends, which is applied at once (the timer stopped, the
// menu item enabled, the notification window opened when due) and told with
// CheckEnded. Later ticks do nothing.
class UpdateCheckController : public QObject {
    Q_OBJECT

public:
    UpdateCheckController(QWidget* mainWindow, QTimer* updateTimer, QAction* notificationsAction,
                          online::UpdateCheckSetup setup = online::DefaultUpdateCheckSetup());

    void Tick();
    // Called after the checkable action has toggled its own check mark.
    void NotificationsToggled();

    // The notification window once it was created (at most once per run).
    UpdateNotice* NotificationWindow() const { return newVer_; }
    // The check's result has come back.
    bool CheckFinished() const { return state_.Finished(); }
    // For tests that wait for the check.
    const base::WorkerChannel& Channel() const { return channel_; }

signals:
    // The check's result has come back and been applied.
    void CheckEnded();

private:
    void StartCheck();
    void Apply(const online::CheckOutcome& outcome);

    QWidget* mainWindow_;
    QTimer* timer_;
    QAction* action_;
    online::UpdateCheckSetup setup_;  // the worker gets a copy
    online::UpdateCheckState state_;  // this thread only
    QPointer<UpdateNotice> newVer_;
    // Last, so it goes first, with the main window: it stops the check (the
    // post gives up at once, a box it asks for is left out) and waits for it.
    base::WorkerChannel channel_;
};

// Shows the server's announcement ("IMPORTANT", warning icon, OK) and returns
// once it was closed. User-interface thread.
void ShowImportantBox(const QString& text);

}  // namespace ui
