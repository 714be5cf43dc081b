#pragma once

#include <QList>

#include "convert/conversionhost.h"
#include "convert/conversionlog.h"

class QAbstractButton;
class QPlainTextEdit;
class QWidget;
class ProgressWindow;

// The main window's side of a conversion, on the user-interface thread: the
// questions and boxes, the busy pointer with the disabled Convert button, and
// the progress window. While the job is busy the window's parts given as
// `held` (its list and fields, menus and toolbar) take no input, but the
// window itself stays enabled, so its close box still comes through. The
// progress window closes before every box; progress that comes after one (a
// picture that could not be read, staging going on) opens it again.
class WindowConversionHost : public ConversionHost {
public:
    WindowConversionHost(QWidget* window, QList<QWidget*> held, QAbstractButton* convertButton,
                         ProgressWindow* progress);
    ~WindowConversionHost() override;

    int Confirm(const QString& text, const QString& caption) override;
    void ShowInfo(const QString& text, const QString& caption) override;
    void ShowError(const QString& text, const QString& caption) override;
    void ShowErrorWithDetails(const QString& text, const QString& caption,
                              const QString& details) override;
    void SetBusy(bool on) override;
    void ProcessPendingEvents() override;
    void ReportProgress(ConversionPhase phase, qint64 done, qint64 total) override;
    void ProgressEnded() override;

private:
    // Closes the progress window for a box; the box's parent.
    QWidget* ClearForBox();

    QWidget* window_;
    QList<QWidget*> held_;
    QAbstractButton* convertButton_;
    ProgressWindow* progress_;
    bool busy_ = false;
    bool progressEnded_ = false;  // no more progress comes, only the result
};

// The conversion log over the window's hidden text pane.
class MemoConversionLog : public ConversionLog {
public:
    explicit MemoConversionLog(QPlainTextEdit* memo) : memo_(memo) {}
    void Clear() override;
    void AddLine(const QString& text) override;
    void AppendText(const QString& text) override;

private:
    QPlainTextEdit* memo_;
    bool endsWithBreak_ = true;  // an empty pane counts as ending with one
};
