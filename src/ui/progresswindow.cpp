/*
 * Builds and drives the conversion's progress dialog. Begin resets and shows it, ShowProgress
 * updates the stage text and the bar, and End hides it. The Cancel button's enabled state doubles
 * as the cancelling flag. RequestCancel can be reached from the button, from Escape through
 * reject, or from the close box. It disables the button once and emits CancelRequested, and from
 * then on ShowProgress leaves the window untouched. The dialog never closes itself; only End hides
 * it.
 */
#include "ui/progresswindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "convert/progresstext.h"

namespace {

constexpr int kBarSteps = 1000;  // ProgressPermille's range

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowCloseButtonHint),
      stage_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Converting"));
    stage_->setObjectName(QStringLiteral("StageLabel"));
    stage_->setMinimumWidth(300);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setAccessibleName(QStringLiteral("Progress"));
    bar_->setRange(0, kBarSteps);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    // Cancel goes through the overridden reject, so it ends in RequestCancel and never hides the
    // dialog the way QDialog's own reject would.
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stage_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    // The window takes its layout's size hint and cannot be resized by the user; the label's
    // minimum width keeps it at least 300 pixels wide for short stage texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ProgressWindow::Begin() {
    stage_->setText(QStringLiteral("Preparing frames"));
    // The range is set again because a StartingEncoder phase of the last job may have left it at
    // 0..0, the busy indicator.
    bar_->setRange(0, kBarSteps);
    bar_->setValue(0);
    cancel_->setEnabled(true);
    Reopen();
}

void ProgressWindow::Reopen() {
    show();
    cancel_->setFocus();
}

void ProgressWindow::ShowProgress(ConversionPhase phase, qint64 done, qint64 total) {
    if (!cancel_->isEnabled()) return;  // keeps "Cancelling..." up
    stage_->setText(ProgressText(phase, done, total));
    // While the encoder starts, how far it is is not known: the bar shows
    // that it works instead of standing full.
    if (phase == ConversionPhase::StartingEncoder) {
        bar_->setRange(0, 0);
        return;
    }
    // The step range is restored before the value is set, since a value set on a 0..0 range would
    // be dropped.
    bar_->setRange(0, kBarSteps);
    bar_->setValue(ProgressPermille(done, total));
}

void ProgressWindow::End() {
    hide();
}

QString ProgressWindow::StageText() const {
    return stage_->text();
}

void ProgressWindow::reject() {
    RequestCancel();
}

void ProgressWindow::RequestCancel() {
    // A second Cancel, Escape or close while cancelling emits nothing more.
    if (!cancel_->isEnabled()) return;
    cancel_->setEnabled(false);
    stage_->setText(QStringLiteral("Cancelling..."));
    emit CancelRequested();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window up; only End hides it, when the job ends.
    event->ignore();
    RequestCancel();
}
