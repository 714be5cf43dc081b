#pragma once

#include <QDialog>

#include "base/workerchannel.h"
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
// sent to the maker's server. The post runs on the window's worker channel;
// meanwhile the window shows the busy pointer and its controls take no input,
// but it closes as ever (the close box, Escape): that stops the post at once,
// and no box follows. Destroying the window stops the post and waits for it.
class FeedbackWindow : public QDialog {
    Q_OBJECT
public:
    explicit FeedbackWindow(QWidget* parent = nullptr,
                            online::ServerTarget target = online::FeedbackTarget());

    online::FeedbackChoice Choice() const { return choice_; }
    bool IsSending() const { return sending_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ChooseLike();
    void ChooseDislike();
    void Send();
    void LimitText(int position, int added);
    void StartSending(const QStringList& fields);
    void SendingFinished(bool accepted);
    void StopSending();
    void EnableInput(bool enabled);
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
    // Last, so it goes first: it stops the post (which gives up at once) and
    // waits for it.
    base::WorkerChannel channel_;
};

}  // namespace ui
