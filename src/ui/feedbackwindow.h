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
class FeedbackWindow : public QDialog {
    Q_OBJECT
public:
    explicit FeedbackWindow(QWidget* parent = nullptr,
                            online::ServerTarget target = online::FeedbackTarget());

    online::FeedbackChoice Choice() const { return choice_; }
    bool IsSending() const { return sending_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ChooseLike();
    void ChooseDislike();
    void Send();
    void LimitText(int position, int added);
    void StartSending(const QStringList& fields);
    void SendingFinished(bool accepted);
    QString FeedbackText() const;

    online::ServerTarget target_;
    online::FeedbackChoice choice_ = online::FeedbackChoice::None;
    bool sending_ = false;
    QWidget* focusBeforeSending_ = nullptr;

    ChoicePanel* likePanel_;
    ChoicePanel* dislikePanel_;
    QLabel* introLabel_;
    QLabel* textLabel_;
    QPlainTextEdit* textEdit_;
    QLabel* addressLabel_;
    QLineEdit* addressEdit_;
    QPushButton* sendButton_;
};

}  // namespace ui
