#pragma once

#include "convert/conversionhost.h"
#include "convert/conversionlog.h"

class QAbstractButton;
class QPlainTextEdit;
class QWidget;
class ProgressWindow;

// The main window's side of a conversion, on the user-interface thread: the
// questions and boxes (over the progress window while it shows), the busy
// pointer with the disabled Convert button and the progress window, which
// closes before the result's box opens.
class WindowConversionHost : public ConversionHost {
public:
    WindowConversionHost(QWidget* window, QAbstractButton* convertButton, ProgressWindow* progress);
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
    QWidget* BoxParent() const;

    QWidget* window_;
    QAbstractButton* convertButton_;
    ProgressWindow* progress_;
    bool busy_ = false;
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
