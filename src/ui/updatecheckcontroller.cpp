/*
 * Runs the update check on a worker channel and applies its outcome on the user-interface thread.
 * The worker gets a copy of the setup whose hooks reach back through the channel. The announcement
 * box is shown on this thread while the worker waits, and cancelling the channel stops the check.
 * The result is stored in the state, and the timer logic decides whether an outcome follows.
 */
#include "ui/updatecheckcontroller.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "about/identity.h"
#include "online/replytext.h"
#include "ui/messagebox.h"
#include "ui/updatenotice.h"

namespace ui {

using namespace Qt::StringLiterals;

void ShowImportantBox(const QString& announcement) {
    ShowMessageBox(QApplication::activeWindow(), QMessageBox::Warning,
                   online::AnnouncementToShow(announcement), u"IMPORTANT"_s);
}

UpdateCheckController::UpdateCheckController(QWidget* mainWindow, QTimer* updateTimer,
                                             QAction* notificationsAction,
                                             online::UpdateCheckSetup setup)
    : QObject(mainWindow),
      mainWindow_(mainWindow),
      timer_(updateTimer),
      action_(notificationsAction),
      setup_(std::move(setup)) {
    // Both are called on the worker.
    setup_.showImportant = [this](const QString& text) {
        // CallAndWait blocks the worker until the box is closed; capturing text by reference holds
        // only because the worker waits.
        channel_.CallAndWait([&] { ShowImportantBox(text); });
    };
    // The check goes on only until the channel is cancelled, as when the controller is destroyed
    // with the window.
    setup_.target.options.keepGoing = [this] { return !channel_.Cancelled(); };
}

void UpdateCheckController::StartCheck() {
    channel_.Run([this, setup = setup_] {
        online::UpdateCheckResult result = online::RunUpdateCheck(setup);
        channel_.Post([this, result = std::move(result)] {
            state_.Result = result;
            // Ticked again with no start callback, so it cannot start a second check; an outcome
            // it gives is applied at once.
            if (const std::optional<online::CheckOutcome> outcome =
                    online::TimerCheckerTick(state_, {}))
                Apply(*outcome);
        });
    });
}

void UpdateCheckController::Tick() {
    online::TimerCheckerTick(state_, [this] { StartCheck(); });
}

void UpdateCheckController::Apply(const online::CheckOutcome& outcome) {
    timer_->stop();
    action_->setEnabled(true);
    // The mark is only ever cleared here, never set, so a mark the user removed stays removed.
    if (!outcome.menuChecked) action_->setChecked(false);
    // newVer_ keeps a second outcome from opening a second notice while the first one exists.
    if (outcome.showNotification && !newVer_)
        newVer_ = new UpdateNotice(mainWindow_, about::AppProductName(),
                                   state_.Result->ServerVersion, state_.Result->DownloadURL);
    emit CheckEnded();
}

void UpdateCheckController::NotificationsToggled() {
    // Reads the mark the action has already toggled.
    online::SetShowUpdate(state_, action_->isChecked());
}

}  // namespace ui
