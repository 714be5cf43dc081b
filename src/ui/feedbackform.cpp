/*
 * Builds the fixed-size feedback dialog, checks what the user typed, and posts it from a worker
 * thread. A press on Send validates the text and the optional address, then hands the assembled
 * fields to StartSending. The worker's result goes back through the channel to SendingFinished,
 * which restores the window and reports. sending_ ties the steps together: it blocks a second
 * send, and it makes closeEvent refuse to close the window until the result has arrived.
 */
#include "ui/feedbackform.h"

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

#include "about/identity.h"
#include "online/replytext.h"
#include "ui/choicepanel.h"
#include "ui/feedbackpictures.h"
#include "ui/messagebox.h"

namespace ui {
namespace {

// The most characters the text box keeps; Memo1Change cuts anything beyond it.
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
    auto* form = new TFeedbackForm(parent);
    form->exec();  // the form deletes itself when it closes
}

// The window flags keep the title bar and close button but leave out minimize and maximize.
TFeedbackForm::TFeedbackForm(QWidget* parent, online::ServerTarget target)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      target_(std::move(target)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(about::AppProductName() + QStringLiteral(" feedback"));
    setAccessibleName(windowTitle());
    setFont(QFont(QStringLiteral("Tahoma")));
    const QFont base = font();

    Panel4 = new ChoicePanel(QStringLiteral("I like it!"), SmilingFacePicture(), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->Icon()->setObjectName(QStringLiteral("Image1"));
    Panel4->Icon()->setAccessibleName(QStringLiteral("Smiling face"));
    Panel5 = new ChoicePanel(QStringLiteral("I dislike it!"), SadFacePicture(), this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->Icon()->setObjectName(QStringLiteral("Image2"));
    Panel5->Icon()->setAccessibleName(QStringLiteral("Sad face"));
    for (ChoicePanel* panel : {Panel4, Panel5}) panel->setFixedHeight(40);

    Label1 = NewLabel(QStringLiteral("We would really appreciate your feedback."),
                      PixelFont(base, 16), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 =
        NewLabel(QStringLiteral("What did you like or dislike?"), PixelFont(base, 13, true), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(PixelFont(base, 13));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->setAccessibleName(Label2->text());
    Label2->setBuddy(Memo1);

    Label3 = NewLabel(QStringLiteral("Include my e-mail:"), base, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The line edit cuts typed and pasted input at 100 characters, so no longer address reaches
    // the check.
    Edit1->setMaxLength(kMaxAddressChars);
    Edit1->setAccessibleName(Label3->text());
    Label3->setBuddy(Edit1);

    BitBtn1 = new QPushButton(QIcon(FeedbackPicture()), QStringLiteral("Send"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFont(PixelFont(base, 16));
    BitBtn1->setFixedSize(172, 33);
    BitBtn1->setIconSize(QSize(24, 24));
    // Send is kept from being the dialog's default button, so Enter does not press it as the
    // default.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(false);
    BitBtn1->setAccessibleName(QStringLiteral("Send"));

    auto* choices = new QHBoxLayout;
    choices->setSpacing(6);
    choices->addWidget(Panel4);
    choices->addWidget(Panel5);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(Label3, 0, Qt::AlignVCenter);
    addressRow->addWidget(Edit1, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(choices);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Memo1, 1);
    layout->addLayout(addressRow);
    layout->addLayout(buttonRow);

    // The text box comes first; the choice panels, which the mouse selects,
    // are reached last with Tab.
    setTabOrder(Memo1, Edit1);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, Panel4);
    setTabOrder(Panel4, Panel5);
    Memo1->setFocus();

    connect(Panel4, &ChoicePanel::clicked, this, &TFeedbackForm::Image1Click);
    connect(Panel5, &ChoicePanel::clicked, this, &TFeedbackForm::Image2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFeedbackForm::BitBtn1Click);
    connect(Memo1->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { Memo1Change(position, added); });

    setFixedSize(525, 326);
    // This runs after setFixedSize, so rect() already has the final 525 x 326 size and the
    // window's centre lands on the centre of the primary screen's available area. Without a
    // primary screen, the window stays where it was.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The two panels act as one choice: selecting one clears the other. choice_ stays None until
// either panel is clicked.
void TFeedbackForm::Image1Click() {
    choice_ = online::FeedbackChoice::Like;
    Panel4->SetSelected(true);
    Panel5->SetSelected(false);
}

void TFeedbackForm::Image2Click() {
    choice_ = online::FeedbackChoice::Dislike;
    Panel5->SetSelected(true);
    Panel4->SetSelected(false);
}

// Keeps the text within its limit: what a typed or pasted piece brings beyond
// it is dropped from that piece's end.
void TFeedbackForm::Memo1Change(int position, int added) {
    // characterCount includes the closing paragraph separator, hence the minus one. Example: with
    // 9,990 characters, 20 pasted at position 100 give 10,011 - 1 - 10,000 = 10 excess. The
    // selection then runs from 110 to 120, and the pasted piece's last 10 characters go.
    const int excess = Memo1->document()->characterCount() - 1 - kMaxFeedbackChars;
    if (excess <= 0) return;
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(position + added - excess);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    // This removal fires contentsChange again; that call finds no excess and returns.
    cursor.removeSelectedText();
}

QString TFeedbackForm::FeedbackText() const {
    QString text = Memo1->toPlainText();
    // toPlainText separates lines with a bare LF, and each becomes CR LF here. A two-line text of
    // 3 characters becomes 4.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TFeedbackForm::BitBtn1Click() {
    // A press that arrives while a post runs is ignored, so only one post is in flight at a time.
    if (sending_) return;
    const QString text = online::TrimBlanks(FeedbackText());
    // A text that trims to nothing sends nothing; the focus goes back to the box with a beep.
    if (text.isEmpty()) {
        Memo1->setFocus();
        QApplication::beep();
        return;
    }
    const QString message = online::FeedbackMessage(choice_, text);
    const QString address = online::TrimBlanks(Edit1->text());
    // The address is optional. An empty one passes; a malformed one stops the send, focuses the
    // field and shows an error.
    if (!address.isEmpty() && !online::IsValidEmail(address)) {
        Edit1->setFocus();
        ShowMessageBox(this, QMessageBox::Critical, QStringLiteral("Invalid e-mail address!"),
                       QStringLiteral("Failure"));
        return;
    }
    StartSending(online::FeedbackFields(about::AppTitle(), about::AppVersion(), message, address));
}

// The post runs on a worker; the window keeps painting but takes no input
// until the answer is back, at most both attempts' time-outs later.
void TFeedbackForm::StartSending(const QStringList& fields) {
    sending_ = true;
    // The focused widget is remembered because disabling the window takes the focus away from it.
    focusBeforeSending_ = focusWidget();
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    setEnabled(false);
    online::ServerTarget target = target_;
    target.options.keepGoing = [this] { return !channel_.Cancelled(); };
    channel_.Run([this, target, fields] {
        const bool accepted = online::SendFeedback(target, fields);
        // The result is handed back through the channel rather than passed to SendingFinished from
        // the worker.
        channel_.Post([this, accepted] { SendingFinished(accepted); });
    });
}

void TFeedbackForm::SendingFinished(bool accepted) {
    // This undoes StartSending's setOverrideCursor. Qt stacks override cursors, so each set needs
    // exactly one restore.
    QGuiApplication::restoreOverrideCursor();
    setEnabled(true);
    // This comes after setEnabled(true), because a widget in a disabled window cannot take the
    // focus.
    if (focusBeforeSending_) focusBeforeSending_->setFocus();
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

void TFeedbackForm::closeEvent(QCloseEvent* event) {
    // The post in flight answers to this window; it closes once that is back.
    if (sending_) {
        // Ignoring the event also stops WA_DeleteOnClose from freeing the window while the
        // worker's call still refers to it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace ui
