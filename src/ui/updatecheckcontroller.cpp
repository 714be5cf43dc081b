#include "ui/updatecheckcontroller.h"

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QTimer>

#include "about/identity.h"
#include "online/checker.h"
#include "online/replytext.h"
#include "online/updatechecktimer.h"
#include "ui/messagebox.h"
#include "ui/updatenotice.h"

namespace ui {

using namespace Qt::StringLiterals;

void ShowImportantBox(const QString& announcement) {
    const auto show = [text = online::AnnouncementToShow(announcement)] {
        ShowMessageBox(QApplication::activeWindow(), QMessageBox::Warning, text, u"IMPORTANT"_s);
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;  // the program is ending
    if (QThread::currentThread() == app->thread())
        show();
    else
        QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

UpdateCheckController::UpdateCheckController(QWidget* mainWindow, QTimer* updateTimer,
                                             QAction* notificationsAction,
                                             online::UpdateCheckSetup setup,
                                             online::UpdateCheckState& state)
    : QObject(mainWindow),
      mainWindow_(mainWindow),
      timer_(updateTimer),
      action_(notificationsAction),
      setup_(std::move(setup)),
      state_(state) {
    setup_.showImportant = ShowImportantBox;
}

void UpdateCheckController::Tick() {
    const std::optional<online::CheckOutcome> outcome =
        online::TimerCheckerTick(state_, [this] { online::TChecker::Start(setup_, state_); });
    if (!outcome) return;
    timer_->stop();
    action_->setEnabled(true);
    if (!outcome->menuChecked) action_->setChecked(false);
    if (outcome->showNotification && !newVer_)
        newVer_ = new UpdateNotice(mainWindow_, about::AppProductName(), state_.ServerVersion,
                                   state_.DownloadURL);
}

void UpdateCheckController::NotificationsToggled() {
    online::SetShowUpdate(state_, action_->isChecked());
}

}  // namespace ui
