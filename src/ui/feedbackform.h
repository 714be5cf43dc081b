#pragma once

#include <QDialog>

#include "online/feedback.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class ChoicePanel;

// Opens a fresh feedback window, modal, and returns when it has closed (it
// frees itself). The main window's "Send Feedback..." and "Feedback" call it.
void ShowFeedbackWindow(QWidget* parent);

// The feedback window: like or dislike, a text, an optional reply address,
// sent to the maker's server. The post runs on a worker thread; meanwhile the
// window shows the busy pointer and takes no input.
class TFeedbackForm : public QDialog {
    Q_OBJECT
public:
    explicit TFeedbackForm(QWidget* parent = nullptr,
                           online::ServerTarget target = online::FeedbackTarget());

    online::FeedbackChoice Choice() const { return choice_; }
    bool IsSending() const { return sending_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Image1Click();
    void Image2Click();
    void BitBtn1Click();
    void Memo1Change(int position, int added);
    void StartSending(const QStringList& fields);
    void SendingFinished(bool accepted);
    QString FeedbackText() const;

    online::ServerTarget target_;
    online::FeedbackChoice choice_ = online::FeedbackChoice::None;
    bool sending_ = false;
    QWidget* focusBeforeSending_ = nullptr;

    ChoicePanel* Panel4;
    ChoicePanel* Panel5;
    QLabel* Label1;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QLabel* Label3;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
};

}  // namespace ui
