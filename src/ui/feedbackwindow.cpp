/*
 * Builds the fixed-size feedback dialog, checks the user's text and optional address, and posts
 * them from a worker thread. Send validates and assembles the fields. StartSending then disables
 * the input controls and hands the post to channel_, and the result comes back to SendingFinished,
 * which re-enables them and reports. Closing by Esc or the close button goes through StopSending,
 * which cancels a running post and drops what it would still report. sending_ is the state these
 * steps share.
 */
#include "ui/feedbackwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <initializer_list>

#include "about/identity.h"
#include "base/text.h"
#include "ui/choicepanel.h"
#include "ui/enterpressesbutton.h"
#include "ui/feedbackpictures.h"
#include "ui/messagebox.h"

namespace ui {
namespace {

// The most characters the text box keeps; LimitText trims anything beyond it.
constexpr int kMaxFeedbackChars = 10000;
constexpr int kMaxAddressChars = 100;

QFont PixelFont(QFont font, int pixels, bool bold = false) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* NewLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAccessibleName(text);
    return label;
}

}  // namespace

void ShowFeedbackWindow(QWidget* parent) {
    auto* form = new FeedbackWindow(parent);
    form->exec();  // the form deletes itself when it closes
}

// The window flags keep the title bar and close button but leave out minimize and maximize.
FeedbackWindow::FeedbackWindow(QWidget* parent, online::ServerTarget target)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      target_(std::move(target)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(about::AppProductName() + QStringLiteral(" feedback"));
    setAccessibleName(windowTitle());
    setFont(QFont(QStringLiteral("Tahoma")));
    const QFont base = font();

    likePanel_ = new ChoicePanel(QStringLiteral("I like it!"), SmilingFacePicture(), this);
    likePanel_->setObjectName(QStringLiteral("Panel4"));
    likePanel_->Icon()->setObjectName(QStringLiteral("Image1"));
    likePanel_->Icon()->setAccessibleName(QStringLiteral("Smiling face"));
    dislikePanel_ = new ChoicePanel(QStringLiteral("I dislike it!"), SadFacePicture(), this);
    dislikePanel_->setObjectName(QStringLiteral("Panel5"));
    dislikePanel_->Icon()->setObjectName(QStringLiteral("Image2"));
    dislikePanel_->Icon()->setAccessibleName(QStringLiteral("Sad face"));
    for (ChoicePanel* panel : {likePanel_, dislikePanel_}) panel->setFixedHeight(40);

    introLabel_ = NewLabel(QStringLiteral("We would really appreciate your feedback."),
                           PixelFont(base, 16), this);
    introLabel_->setObjectName(QStringLiteral("Label1"));
    textLabel_ =
        NewLabel(QStringLiteral("What did you like or dislike?"), PixelFont(base, 13, true), this);
    textLabel_->setObjectName(QStringLiteral("Label2"));

    textEdit_ = new QPlainTextEdit(this);
    textEdit_->setObjectName(QStringLiteral("Memo1"));
    textEdit_->setFont(PixelFont(base, 13));
    textEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textEdit_->setTabChangesFocus(true);
    textEdit_->setAccessibleName(textLabel_->text());
    textLabel_->setBuddy(textEdit_);

    addressLabel_ = NewLabel(QStringLiteral("Include my e-mail:"), base, this);
    addressLabel_->setObjectName(QStringLiteral("Label3"));
    addressEdit_ = new QLineEdit(this);
    addressEdit_->setObjectName(QStringLiteral("Edit1"));
    // The line edit cuts typed and pasted input at 100 characters, so no longer address reaches
    // the check.
    addressEdit_->setMaxLength(kMaxAddressChars);
    addressEdit_->setAccessibleName(addressLabel_->text());
    addressLabel_->setBuddy(addressEdit_);

    sendButton_ = new QPushButton(QIcon(FeedbackPicture()), QStringLiteral("Send"), this);
    sendButton_->setObjectName(QStringLiteral("BitBtn1"));
    sendButton_->setFont(PixelFont(base, 16));
    sendButton_->setFixedSize(172, 33);
    sendButton_->setIconSize(QSize(24, 24));
    // Send is kept from being the dialog's default, so Enter does not press it as the default.
    // PressFocusedButtonOnEnter still lets Enter press it while it has the focus.
    sendButton_->setAutoDefault(false);
    sendButton_->setDefault(false);
    sendButton_->setAccessibleName(QStringLiteral("Send"));

    auto* choices = new QHBoxLayout;
    choices->setSpacing(6);
    choices->addWidget(likePanel_);
    choices->addWidget(dislikePanel_);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(addressLabel_, 0, Qt::AlignVCenter);
    addressRow->addWidget(addressEdit_, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(sendButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(choices);
    layout->addWidget(introLabel_);
    layout->addWidget(textLabel_);
    layout->addWidget(textEdit_, 1);
    layout->addLayout(addressRow);
    layout->addLayout(buttonRow);

    // The text box comes first; the choice panels, which the mouse selects,
    // are reached last with Tab.
    setTabOrder(textEdit_, addressEdit_);
    setTabOrder(addressEdit_, sendButton_);
    setTabOrder(sendButton_, likePanel_);
    setTabOrder(likePanel_, dislikePanel_);
    textEdit_->setFocus();

    connect(likePanel_, &ChoicePanel::clicked, this, &FeedbackWindow::ChooseLike);
    connect(dislikePanel_, &ChoicePanel::clicked, this, &FeedbackWindow::ChooseDislike);
    connect(sendButton_, &QPushButton::clicked, this, &FeedbackWindow::Send);
    connect(textEdit_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { LimitText(position, added); });

    // This is called once every button exists, because buttons made later would not get the Enter
    // filter.
    PressFocusedButtonOnEnter(this);

    setFixedSize(525, 326);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Selecting one panel clears the other. choice_ stays None until either is clicked.
void FeedbackWindow::ChooseLike() {
    choice_ = online::FeedbackChoice::Like;
    likePanel_->SetSelected(true);
    dislikePanel_->SetSelected(false);
}

void FeedbackWindow::ChooseDislike() {
    choice_ = online::FeedbackChoice::Dislike;
    dislikePanel_->SetSelected(true);
    likePanel_->SetSelected(false);
}

// Keeps the text within its limit: what a typed or pasted piece brings beyond
// it is dropped from that piece's end.
void FeedbackWindow::LimitText(int position, int added) {
    // characterCount includes the closing paragraph separator, hence the minus one. Example: a
    // 9,998-character text with 5 characters typed at position 9,998 gives 10,004 - 1 - 10,000 =
    // 3. Positions 10,000 to 10,003 are removed, which keeps the first 2 typed characters.
    const int excess = textEdit_->document()->characterCount() - 1 - kMaxFeedbackChars;
    if (excess <= 0) return;
    QTextCursor cursor(textEdit_->document());
    cursor.setPosition(position + added - excess);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    // This removal fires contentsChange again; that call finds no excess and returns.
    cursor.removeSelectedText();
}

QString FeedbackWindow::FeedbackText() const {
    QString text = textEdit_->toPlainText();
    // toPlainText separates lines with a bare LF, and each becomes CR LF, so a two-line text grows
    // by one character.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void FeedbackWindow::Send() {
    // A press that arrives while a post runs is ignored.
    if (sending_) return;
    const QString text = base::TrimBlanks(FeedbackText());
    if (text.isEmpty()) {
        textEdit_->setFocus();
        QApplication::beep();
        return;
    }
    const QString message = online::FeedbackMessage(choice_, text);
    const QString address = base::TrimBlanks(addressEdit_->text());
    // The address is optional. An empty one passes; a malformed one stops the send, focuses the
    // field and shows an error.
    if (!address.isEmpty() && !online::IsValidEmail(address)) {
        addressEdit_->setFocus();
        ShowMessageBox(this, QMessageBox::Critical, QStringLiteral("Invalid e-mail address!"),
                       QStringLiteral("Failure"));
        return;
    }
    StartSending(online::FeedbackFields(about::AppTitle(), about::AppVersion(), message, address));
}

// The controls that take the user's input; the window itself stays enabled
// while a post runs, so that it can be closed.
void FeedbackWindow::EnableInput(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{likePanel_, dislikePanel_, textEdit_,
                                                            addressEdit_, sendButton_})
        control->setEnabled(enabled);
}

// The post runs on a worker; the window keeps painting but its controls take
// no input until the answer is back, at most both attempts' time-outs later.
void FeedbackWindow::StartSending(const QStringList& fields) {
    sending_ = true;
    // The focused widget is remembered because disabling the control that has the focus moves the
    // focus away.
    focusBeforeSending_ = focusWidget();
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    EnableInput(false);
    online::ServerTarget target = target_;
    // keepGoing is set on a copy, so target_ stays without it. It reports false once the channel
    // is cancelled, as StopSending does.
    target.options.keepGoing = [this] { return !channel_.Cancelled(); };
    channel_.Run([this, target, fields] {
        const bool accepted = online::SendFeedback(target, fields);
        // The result is handed back through the channel, which StopSending can clear, rather than
        // passed to SendingFinished from the worker.
        channel_.Post([this, accepted] { SendingFinished(accepted); });
    });
}

void FeedbackWindow::SendingFinished(bool accepted) {
    // This undoes StartSending's setOverrideCursor. Override cursors stack, so each set needs
    // exactly one restore.
    QGuiApplication::restoreOverrideCursor();
    EnableInput(true);
    // This comes after EnableInput(true), because a disabled control cannot take the focus.
    if (focusBeforeSending_) focusBeforeSending_->setFocus();
    // sending_ is cleared before close(), so the StopSending that closing runs finds nothing to
    // cancel.
    sending_ = false;
    if (accepted) {
        ShowMessageBox(this, QMessageBox::Information,
                       QStringLiteral("Your feedback is received.\r\rThank you!"),
                       QStringLiteral("Success"));
        close();
    } else {
        ShowMessageBox(this, QMessageBox::Critical,
                       QStringLiteral("Something went wrong. Your feedback could not be "
                                      "delivered.\r\rPlease try again later."),
                       QStringLiteral("Failure"));
    }
}

// The window is closing: a post in flight stops at once, and whatever it
// would still have said is dropped.
void FeedbackWindow::StopSending() {
    if (!sending_) return;
    // Cancelling raises the flag that keepGoing reads, so the post in flight is asked to stop.
    channel_.Cancel();
    channel_.Clear();
    // Input is not re-enabled because the window is closing. Only the busy pointer must be undone,
    // or it would outlast the window.
    QGuiApplication::restoreOverrideCursor();
    // sending_ is cleared last, which turns a second call from reject or closeEvent into a no-op.
    sending_ = false;
}

void FeedbackWindow::reject() {
    StopSending();
    // Esc ends up here; the post is stopped before the dialog hides.
    QDialog::reject();
}

void FeedbackWindow::closeEvent(QCloseEvent* event) {
    // The close button ends up here. If StopSending has already run, it returns at once.
    StopSending();
    QDialog::closeEvent(event);
}

}  // namespace ui
