#pragma once

#include <QDialog>

#include "convert/conversionhost.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The small window of a running conversion: the stage, a progress bar and
// Cancel. Cancel, Escape and the close box all ask the job to stop; the
// window closes when the job's busy state ends. It is not modal: the main
// window takes no input meanwhile (WindowConversionHost sees to that), but
// its close box still reaches it, which a modal window would hold back.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent);

    // Shows the window at the start of a job.
    void Begin();
    // Shows it again as it was, after a box of the job.
    void Reopen();
    void ShowProgress(ConversionPhase phase, qint64 done, qint64 total);
    void End();

    // Says "Cancelling..." and asks the job to stop, as Cancel does.
    void RequestCancel();

    QString StageText() const;
    QPushButton* CancelButton() const { return cancel_; }

signals:
    void CancelRequested();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* stage_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};
