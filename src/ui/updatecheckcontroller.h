#pragma once

#include <QObject>
#include <QPointer>

#include "online/runupdatecheck.h"
#include "online/updatecheckstate.h"

class QAction;
class QTimer;
class QWidget;

namespace ui {

class UpdateNotice;

// The main window's side of the update check. The window's handlers call it:
// Tick on every tick of the update timer (1000 ms), and
// NotificationsToggled when "Update Notifications" was triggered. It
// starts the worker on the first tick, applies its result once it has
// finished and shows the announcement box on this thread for the worker.
class UpdateCheckController : public QObject {
    Q_OBJECT

public:
    UpdateCheckController(QWidget* mainWindow, QTimer* updateTimer, QAction* notificationsAction,
                          online::UpdateCheckSetup setup = online::DefaultUpdateCheckSetup(),
                          online::UpdateCheckState& state = online::TheUpdateCheckState());

    void Tick();
    // Called after the checkable action has toggled its own check mark.
    void NotificationsToggled();

    // The notification window once it was created (at most once per run).
    UpdateNotice* NotificationWindow() const { return newVer_; }

private:
    QWidget* mainWindow_;
    QTimer* timer_;
    QAction* action_;
    online::UpdateCheckSetup setup_;
    online::UpdateCheckState& state_;
    QPointer<UpdateNotice> newVer_;
};

// Shows the server's announcement ("IMPORTANT", warning icon, OK) on the
// user-interface thread and returns once it was closed; from a worker thread
// the call waits for the user-interface thread to show it.
void ShowImportantBox(const QString& text);

}  // namespace ui
