/*
 * Implements the main window's conversion host and a conversion log over a plain-text pane. Every
 * box goes through ClearForBox, which ends the progress window and gives the main window as the
 * box's parent. SetBusy switches the held widgets, the Convert button, the override cursor and the
 * progress window together. ReportProgress reopens a hidden progress window only while busy and
 * before ProgressEnded has been called. The log remembers whether its text ends with a line break,
 * so that AddLine always starts on a fresh line.
 */
#include "ui/windowconversionhost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui/messagebox.h"
#include "ui/progresswindow.h"

WindowConversionHost::WindowConversionHost(QWidget* window, QList<QWidget*> held,
                                           QAbstractButton* convertButton, ProgressWindow* progress)
    : window_(window), held_(std::move(held)), convertButton_(convertButton), progress_(progress) {}

WindowConversionHost::~WindowConversionHost() {
    // A host destroyed while still busy pops the override cursor that SetBusy pushed, so the
    // pointer is not left busy.
    if (busy_) QGuiApplication::restoreOverrideCursor();
}

QWidget* WindowConversionHost::ClearForBox() {
    progress_->End();
    return window_;
}

int WindowConversionHost::Confirm(const QString& text, const QString& caption) {
    return ui::CaptionedMessageDlg(ClearForBox(), text, QMessageBox::Question,
                                   QMessageBox::Yes | QMessageBox::No, caption,
                                   {QStringLiteral("Yes"), QStringLiteral("No")});
}

void WindowConversionHost::ShowInfo(const QString& text, const QString& caption) {
    ui::ShowMessageBox(ClearForBox(), QMessageBox::Information, text, caption);
}

void WindowConversionHost::ShowError(const QString& text, const QString& caption) {
    ui::ShowMessageBox(ClearForBox(), QMessageBox::Critical, text, caption);
}

void WindowConversionHost::ShowErrorWithDetails(const QString& text, const QString& caption,
                                                const QString& details) {
    ui::ShowMessageBox(ClearForBox(), QMessageBox::Critical, text, caption, details);
}

void WindowConversionHost::SetBusy(bool on) {
    // Repeated calls with the same value stop here, so each setOverrideCursor is matched by
    // exactly one restoreOverrideCursor.
    if (on == busy_) return;
    busy_ = on;
    // Entering or leaving a busy phase clears the flag, so ReportProgress may reopen the progress
    // window in the next job.
    progressEnded_ = false;
    convertButton_->setEnabled(!on);
    for (QWidget* part : held_) part->setEnabled(!on);
    if (on) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        progress_->Begin();
    } else {
        progress_->End();
        QGuiApplication::restoreOverrideCursor();
    }
}

void WindowConversionHost::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

void WindowConversionHost::ReportProgress(ConversionPhase phase, qint64 done, qint64 total) {
    // After ProgressEnded, or outside a busy phase, a hidden progress window stays hidden, though
    // ShowProgress is still called.
    if (busy_ && !progressEnded_ && progress_->isHidden()) progress_->Reopen();
    progress_->ShowProgress(phase, done, total);
}

void WindowConversionHost::ProgressEnded() {
    progressEnded_ = true;
    progress_->End();
}

void MemoConversionLog::Clear() {
    memo_->clear();
    endsWithBreak_ = true;
}

void MemoConversionLog::AddLine(const QString& text) {
    // A break is added first when the pane does not end with one: text "a" followed by
    // AddLine("b") gives "a\nb\n".
    AppendText((endsWithBreak_ ? QString() : QStringLiteral("\n")) + text + u'\n');
}

void MemoConversionLog::AppendText(const QString& text) {
    // An empty append returns before the flag is touched, so the previous ending still counts.
    if (text.isEmpty()) return;
    QTextCursor cursor(memo_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    endsWithBreak_ = text.endsWith(u'\n');
}
