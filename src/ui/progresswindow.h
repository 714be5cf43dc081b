#pragma once

#include <QDialog>

#include "convert/conversionhost.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The small modal window of a running conversion: the stage, a progress bar
// and Cancel. Cancel, Escape and the close box all ask the job to stop; the
// window closes when the job's busy state ends.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent);

    // Shows the window modally, without waiting, at the start of a job.
    void Begin();
    void ShowProgress(ConversionPhase phase, qint64 done, qint64 total);
    void End();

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
