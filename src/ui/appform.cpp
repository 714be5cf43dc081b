/*
 * Turns a list of images into a video from the main window. One set of actions feeds both the
 * menus and the toolbar, a fixed-width column holds the conversion fields, and an ImageListPanel
 * holds the files. The constructor runs in a fixed order: actions, menus, toolbar, widgets, the
 * conversion objects, then FormCreate, which opens the settings store and loads every field from
 * preferences_. Each field and menu choice writes its value back through SavePreference as it
 * changes. Convert hands the list and GatherSettings() to a ConversionJob, and closing or
 * destroying the window cancels that job and waits for it.
 */
#include "ui/appform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "convert/conversionchoices.h"
#include "convert/frameratetext.h"
#include "platform/standardpaths.h"
#include "settings/settingsfolder.h"
#include "settings/settingsreset.h"
#include "ui/aboutbox.h"
#include "ui/conversionjob.h"
#include "ui/feedbackform.h"
#include "ui/filedialogs.h"
#include "ui/icons.h"
#include "ui/imagelistpanel.h"
#include "ui/messagebox.h"
#include "ui/newver.h"
#include "ui/onlinehelp.h"
#include "ui/progresswindow.h"
#include "ui/updatecheckcontroller.h"
#include "ui/windowconversionhost.h"

using namespace Qt::StringLiterals;

namespace {

// Filters are description|pattern pairs joined by bars, with patterns split by semicolons; the
// second pair lets any file be picked.
const QString kImageFilter =
    u"Image Files|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff|All Files|*.*"_s;
// A single pair, so the audio picker offers just these two extensions.
const QString kAudioFilter = u"Audio Files (*.mp3;*.wav)|*.mp3;*.wav"_s;
const QString kSelectFolder = u"Select folder:"_s;
const QString kSelect = u"Select"_s;

// The client area at 96 dots per inch; Qt scales it with the screen.
constexpr QSize kClientSize(478, 474);
// Equal to the tool buttons' height below, so the bar is never shorter than one button.
constexpr int kToolBarHeight = 84;
constexpr QSize kToolButtonSize(71, 84);
constexpr int kToolIconSize = 64;
// The settings column keeps this width whatever the window's size; the list panel takes the rest
// of the row.
constexpr int kSettingsColumnWidth = 238;
constexpr int kCountPanelWidth = 50;

// Gives the label an object name, so it can be found by name like every other widget here.
QLabel* Caption(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A field's accessible name is the caption of its label, without the colon.
void NameAfter(QWidget* field, QLabel* label) {
    // The buddy ties the caption to its field; for example, "Audio:" names the field "Audio".
    label->setBuddy(field);
    QString name = label->text();
    // Only one trailing colon is removed; a caption without one is used whole.
    if (name.endsWith(u':')) name.chop(1);
    field->setAccessibleName(name);
}

// A picture button without caption is named by its hint.
QToolButton* FolderButton(const QString& name, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(ui::Icon(ui::AppIcon::Folder));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // Drawn flat until the pointer is over it.
    button->setAutoRaise(true);
    return button;
}

// Zero margins let a nested row line up with the column's edges; the layout has no parent until
// the caller adds it.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

}  // namespace

// settings_ starts on an empty path and only gets its real store in FormCreate; nothing is read
// through preferences_ before then.
TAppForm::TAppForm(AppFormContext context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)), settings_(QString()) {
    setObjectName(u"AppForm"_s);
    // Actions come first, because the menus, the toolbar and the update controller all take the
    // pointers this call fills in.
    CreateActions();
    CreateMenus();
    CreateToolBar();

    panel_ = new ImageListPanel(this);
    panel_->setObjectName(u"ImageListPanel"_s);
    // Memo1 must exist before log_, which is built on it below.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setAccessibleName(u"Conversion log"_s);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedHeight(80);
    Memo1->hide();  // a record of the last conversion, never shown

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout;
    // Stretch factor 1 gives the list all the width that the fixed settings column leaves.
    columns->addWidget(panel_, 1);
    // CreateSettingsColumn also makes Button1, which host_ is given below.
    columns->addWidget(CreateSettingsColumn());
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(columns, 1);
    layout->addWidget(Memo1);
    setCentralWidget(central);

    statusBar()->setObjectName(u"StatusBar1"_s);
    countPanel_ = new QLabel(this);
    countPanel_->setObjectName(u"CountPanel"_s);
    countPanel_->setAccessibleName(u"File count"_s);
    countPanel_->setMinimumWidth(kCountPanelWidth);
    statusBar()->addWidget(countPanel_);
    // The status bar shows the panel's count text as the panel reports it; no count is worked out
    // here.
    connect(panel_, &ImageListPanel::CountTextChanged, countPanel_, &QLabel::setText);
    // A conversion takes the list as it stands, so it can't start while
    // files are still being added.
    connect(panel_, &ImageListPanel::AddingChanged, this,
            [this](bool adding) { Button1->setEnabled(!adding && !job_->IsRunning()); });

    // The progress window must exist before host_, which takes it together with Button1.
    progress_ = new ProgressWindow(this);
    host_ = std::make_unique<WindowConversionHost>(this, Button1, progress_);
    log_ = std::make_unique<MemoConversionLog>(Memo1);
    // job_ holds references to *host_ and *log_; being declared after them, it is destroyed first,
    // so both outlive it.
    job_ = std::make_unique<ConversionJob>(*host_, *log_);
    // Cancel from the progress window only asks the job to stop; nothing waits here.
    connect(progress_, &ProgressWindow::CancelRequested, this, [this] { job_->Cancel(); });
    connect(job_.get(), &ConversionJob::Finished, this, &TAppForm::ConversionEnded);
    // The close put off by closeEvent is queued with a zero delay, so it runs from the event loop
    // after Finished has been handled, and closeEvent then runs again.
    connect(job_.get(), &ConversionJob::Finished, this, [this] {
        if (closeAfterJob_) QTimer::singleShot(0, this, &QWidget::close);
    });

    TimerChecker = new QTimer(this);
    TimerChecker->setObjectName(u"TimerChecker"_s);
    // Ticks once a second, and each tick only forwards to the update controller.
    TimerChecker->setInterval(1000);
    connect(TimerChecker, &QTimer::timeout, this, &TAppForm::TimerCheckerTimer);
    // Without an update setup, updateCheck_ stays null, so both the timer tick and the Update
    // Notifications command do nothing.
    if (context_.updateCheck)
        updateCheck_ = new ui::UpdateCheckController(this, TimerChecker, UpdateNotifications1,
                                                     *context_.updateCheck);

    // Runs only now, because it checks menu items, fills fields and calls ShowThumbnails on the
    // panel.
    FormCreate();

    // The client area of the original layout; the menu bar comes on top of it.
    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    // The height is 474 plus the menu bar's hint, e.g. 474 + 21 = 495. The move puts the window's
    // centre on the centre of the primary screen's free area: for a 1920×1040 area at the origin,
    // (959, 519) − (238, 247) gives (721, 272). With no primary screen, the window keeps its
    // default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    TimerChecker->start();
}

TAppForm::~TAppForm() {
    // Stops adding files first, then cancels any conversion and blocks until it ends, while the
    // members the job uses still exist.
    panel_->CancelAdding();
    job_->CancelAndWait();
}

void TAppForm::CreateActions() {
    // Every action is parented to the window, which the closing loop of this method relies on to
    // find them all.
    auto action = [this](const QString& name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    // A command of the toolbar too: its caption there, its hint and picture.
    auto toolAction = [&action](const QString& name, const QString& text, const QString& caption,
                                const QString& hint, ui::AppIcon icon) {
        // The icon text is the shorter caption shown under the toolbar picture.
        QAction* a = action(name, text);
        a->setIconText(caption);
        a->setToolTip(hint);
        a->setIcon(ui::Icon(icon));
        return a;
    };
    AddFile1 = toolAction(u"AddFile1"_s, u"Add Files..."_s, u"Add Files"_s,
                          u"Add files to the list"_s, ui::AppIcon::AddFiles);
    connect(AddFile1, &QAction::triggered, this, &TAppForm::ToolButton1Click);

    AddFolder1 = toolAction(u"AddFolder1"_s, u"Add Folder..."_s, u"Add Folder"_s,
                            u"Add folder to the list"_s, ui::AppIcon::AddFolder);
    connect(AddFolder1, &QAction::triggered, this, &TAppForm::ToolButton2Click);

    Exit1 = action(u"Exit1"_s, u"Exit"_s);
    connect(Exit1, &QAction::triggered, this, &TAppForm::Exit1Click);

    Default1 = action(u"Default1"_s, u"Software"_s);
    OpenH2641 = action(u"OpenH2641"_s, u"OpenH264"_s);
    auto* encoders = new QActionGroup(this);
    // In the exclusive group, checking one encoder unchecks the other.
    for (QAction* a : {Default1, OpenH2641}) {
        a->setCheckable(true);
        encoders->addAction(a);
    }
    // OpenH264 stays checked until ApplyStoredSettings checks the stored choice.
    OpenH2641->setChecked(true);
    connect(Default1, &QAction::triggered, this, &TAppForm::Default1Click);
    connect(OpenH2641, &QAction::triggered, this, &TAppForm::OpenH2641Click);

    // A group of radio items, each holding the value it writes; the first is the default.
    const auto choice = [&action](QActionGroup* group, const QString& name, const QString& text,
                                  int value) {
        QAction* a = action(name, text);
        a->setCheckable(true);
        // The enum value rides on the action as data; the group handlers and checkByValue read it
        // back with toInt().
        a->setData(value);
        group->addAction(a);
        return a;
    };
    imageFits_ = new QActionGroup(this);
    Stretch1 = choice(imageFits_, u"Stretch1"_s, u"Stretch"_s, int(ImageFit::Stretch));
    Fit1 = choice(imageFits_, u"Fit1"_s, u"Fit"_s, int(ImageFit::Fit));
    Fill1 = choice(imageFits_, u"Fill1"_s, u"Fill"_s, int(ImageFit::Fill));
    // Stretch stays checked unless a stored value picks another item.
    Stretch1->setChecked(true);
    // QActionGroup::triggered fires only when the user picks an item, not on setChecked, so
    // loading the stored values writes nothing back through here.
    connect(imageFits_, &QActionGroup::triggered, this, [this](QAction* a) {
        SavePreference([&] { preferences_.SetFit(ImageFit(a->data().toInt())); });
    });

    audioEnds_ = new QActionGroup(this);
    PlaytotheEnd1 =
        choice(audioEnds_, u"PlaytotheEnd1"_s, u"Play to the End"_s, int(AudioEnd::PlayToEnd));
    EndWiththeImages1 = choice(audioEnds_, u"EndWiththeImages1"_s, u"End With the Images"_s,
                               int(AudioEnd::WithImages));
    PlaytotheEnd1->setChecked(true);
    connect(audioEnds_, &QActionGroup::triggered, this, [this](QAction* a) {
        SavePreference([&] { preferences_.SetAudioEnding(AudioEnd(a->data().toInt())); });
    });

    const auto toggle = [&action](const QString& name, const QString& text) {
        QAction* a = action(name, text);
        a->setCheckable(true);
        return a;
    };
    SmoothScaling1 = toggle(u"SmoothScaling1"_s, u"Smooth Scaling"_s);
    connect(SmoothScaling1, &QAction::triggered, this, &TAppForm::SmoothScaling1Click);
    HighQualityGIF1 = toggle(u"HighQualityGIF1"_s, u"High-Quality GIF"_s);
    connect(HighQualityGIF1, &QAction::triggered, this, &TAppForm::HighQualityGIF1Click);
    ShowThumbnails1 = toggle(u"ShowThumbnails1"_s, u"Show Thumbnails"_s);
    connect(ShowThumbnails1, &QAction::triggered, this, &TAppForm::ShowThumbnails1Click);

    ResettoDefaults1 = action(u"ResettoDefaults1"_s, u"Reset to Defaults..."_s);
    connect(ResettoDefaults1, &QAction::triggered, this, &TAppForm::ResettoDefaults1Click);

    Help2 =
        toolAction(u"Help2"_s, u"Online Help"_s, u"Help"_s, u"Online help"_s, ui::AppIcon::Help);
    // F1 opens the online help, since the action sits in the window's menu and toolbar.
    Help2->setShortcut(QKeySequence(Qt::Key_F1));
    connect(Help2, &QAction::triggered, this, &TAppForm::Help2Click);

    UpdateNotifications1 = action(u"UpdateNotifications1"_s, u"Update Notifications"_s);
    UpdateNotifications1->setCheckable(true);
    UpdateNotifications1->setChecked(true);
    // Checked but disabled at start; the action is passed to the update controller, and nothing in
    // this window enables it.
    UpdateNotifications1->setEnabled(false);
    connect(UpdateNotifications1, &QAction::triggered, this, &TAppForm::UpdateNotifications1Click);

    SendFeedback1 = toolAction(u"SendFeedback1"_s, u"Send Feedback..."_s, u"Feedback"_s,
                               u"Send feedback"_s, ui::AppIcon::Feedback);
    connect(SendFeedback1, &QAction::triggered, this, &TAppForm::SendFeedback1Click);

    About1 =
        toolAction(u"About1"_s, u"About..."_s, u"About"_s, u"Show aboutbox"_s, ui::AppIcon::About);
    connect(About1, &QAction::triggered, this, &TAppForm::About1Click);

    // Menu entries show no pictures; the toolbar does.
    for (QAction* a : findChildren<QAction*>()) a->setIconVisibleInMenu(false);
}

void TAppForm::CreateMenus() {
    QMenu* file = menuBar()->addMenu(u"&File"_s);
    file->addActions({AddFile1, AddFolder1});
    file->addSeparator();
    file->addAction(Exit1);

    QMenu* settings = menuBar()->addMenu(u"&Settings"_s);
    QMenu* encoder = settings->addMenu(u"Encoder"_s);
    encoder->addActions({Default1, OpenH2641});
    QMenu* fit = settings->addMenu(u"Image Fit"_s);
    fit->setObjectName(u"ImageFit1"_s);
    // Taking the group's list keeps the order in which the items were made: Stretch, Fit, Fill.
    fit->addActions(imageFits_->actions());
    settings->addActions({SmoothScaling1, HighQualityGIF1});
    QMenu* audio = settings->addMenu(u"Audio"_s);
    audio->setObjectName(u"Audio1"_s);
    audio->addActions(audioEnds_->actions());
    settings->addAction(ShowThumbnails1);
    settings->addSeparator();
    settings->addAction(ResettoDefaults1);

    QMenu* help = menuBar()->addMenu(u"&Help"_s);
    help->addAction(Help2);
    help->addSeparator();
    help->addAction(UpdateNotifications1);
    help->addSeparator();
    help->addActions({SendFeedback1, About1});
}

void TAppForm::CreateToolBar() {
    ToolBar1 = addToolBar(u"Toolbar"_s);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // With its view action disabled, the toolbar can't be hidden from the window's context menu;
    // the two lines above keep it docked.
    ToolBar1->toggleViewAction()->setEnabled(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(kToolIconSize, kToolIconSize));
    ToolBar1->setMinimumHeight(kToolBarHeight);
    // A null action marks a separator between the file commands and the rest; a separator gets no
    // object name.
    const std::pair<QAction*, QString> buttons[] = {{AddFile1, u"ToolButton1"_s},
                                                    {AddFolder1, u"ToolButton2"_s},
                                                    {nullptr, {}},
                                                    {SendFeedback1, u"ToolButton4"_s},
                                                    {About1, u"ToolButton5"_s},
                                                    {Help2, u"ToolButton6"_s}};
    for (const auto& [action, name] : buttons) {
        if (!action) {
            ToolBar1->addSeparator();
            continue;
        }
        ToolBar1->addAction(action);
        // widgetForAction returns the tool button the bar made for the action, which is then named
        // and given the 71×84 minimum.
        QWidget* button = ToolBar1->widgetForAction(action);
        button->setObjectName(name);
        button->setMinimumSize(kToolButtonSize);
    }
}

QWidget* TAppForm::CreateSettingsColumn() {
    auto* column = new QWidget(this);
    column->setObjectName(u"SettingsColumn"_s);
    column->setFixedWidth(kSettingsColumnWidth);

    // Label3 is a member, unlike the other captions, because ComboBox1Change disables it along
    // with the audio field.
    Label3 = Caption(u"Label3"_s, u"Audio:"_s, column);
    Button2 = FolderButton(u"Button2"_s, u"Locate Audio File"_s, column);
    EditAudio = new QLineEdit(column);
    EditAudio->setObjectName(u"EditAudio"_s);
    NameAfter(EditAudio, Label3);

    QLabel* label4 = Caption(u"Label4"_s, u"Image Duration (milliseconds):"_s, column);
    SpinEdit1 = new QSpinBox(column);
    SpinEdit1->setObjectName(u"SpinEdit1"_s);
    // At least 1 ms per image; the field starts at 1000 until the stored duration is applied.
    SpinEdit1->setRange(1, 999999999);
    SpinEdit1->setValue(1000);
    NameAfter(SpinEdit1, label4);
    // Label6 is a member because SpinEdit1Change replaces this text on every change of the
    // duration.
    Label6 = Caption(u"Label6"_s, u"25 FPS"_s, column);
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QLabel* label1 = Caption(u"Label1"_s, u"Video Output Format:"_s, column);
    ComboBox1 = new QComboBox(column);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // ApplyStoredSettings selects the stored format by its text, and GatherSettings passes the
    // text on.
    ComboBox1->addItems(FormatTexts());
    ComboBox1->setMaxVisibleItems(12);
    NameAfter(ComboBox1, label1);

    QLabel* label5 = Caption(u"Label5"_s, u"Video Output Resolution:"_s, column);
    ComboBox2 = new QComboBox(column);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    // GatherSettings passes the resolution on by index, while the setting stores its text.
    ComboBox2->addItems(ResolutionTexts());
    NameAfter(ComboBox2, label5);

    QLabel* label2 = Caption(u"Label2"_s, u"Destination Directory:"_s, column);
    Button3 = FolderButton(u"Button3"_s, u"Change Destination Folder"_s, column);
    Edit1 = new QLineEdit(column);
    Edit1->setObjectName(u"Edit1"_s);
    NameAfter(Edit1, label2);

    Button1 = new QPushButton(ui::Icon(ui::AppIcon::Convert), u"Convert"_s, column);
    Button1->setObjectName(u"Button1"_s);
    Button1->setAccessibleName(Button1->text());
    QFont big = Button1->font();
    // Half as large again, e.g. 9 points become 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    Button1->setFont(big);
    Button1->setIconSize(QSize(32, 32));
    Button1->setMinimumHeight(48);
    Button1->setDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TAppForm::Button1Click);
    connect(Button2, &QToolButton::clicked, this, &TAppForm::Button2Click);
    connect(Button3, &QToolButton::clicked, this, &TAppForm::Button3Click);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label3);
    layout->addLayout(Row({Button2, EditAudio}));
    layout->addWidget(label4);
    QHBoxLayout* duration = Row({SpinEdit1});
    duration->addStretch();
    duration->addWidget(Label6);
    layout->addLayout(duration);
    layout->addWidget(label1);
    layout->addWidget(ComboBox1);
    layout->addWidget(label5);
    layout->addWidget(ComboBox2);
    layout->addWidget(label2);
    layout->addLayout(Row({Button3, Edit1}));
    layout->addSpacing(12);
    layout->addWidget(Button1);
    layout->addStretch();

    // The keyboard walks the column top to bottom, after the list.
    QWidget* order[] = {Button2,   EditAudio, SpinEdit1, ComboBox1,
                        ComboBox2, Button3,   Edit1,     Button1};
    // Each call links one widget to the next, so eight widgets give seven links, from Button2 to
    // Button1.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    return column;
}

// The start-up steps: the title, the settings file, the stored values, then
// the format and duration handling once, as if the user had changed them.
void TAppForm::FormCreate() {
    setAcceptDrops(true);
    setWindowTitle(context_.identity.title);
    // settings_ takes the opened store before anything reads or writes preferences.
    SettingsAtStart opened = OpenSettingsAtStart(context_.settingsFolder);
    settings_ = std::move(opened.store);
    // Told once the window is up: a settings file that was set aside or left
    // unread.
    if (!opened.notice.isEmpty()) {
        // The notice is copied into the lambda, because opened goes away when this method returns.
        QTimer::singleShot(0, this, [this, notice = opened.notice] {
            ui::ShowMessageBox(this, QMessageBox::Warning, notice, context_.identity.productName);
        });
    }
    ConnectSettingWriters();
    ApplyStoredSettings();
    // The combo boxes are connected only after the stored values are applied, so selecting the
    // stored items writes nothing; the two calls below then run the handlers once by hand.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TAppForm::ComboBox1Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TAppForm::ComboBox2Change);
    // Writes the current format and enables or disables the audio fields to match it.
    ComboBox1Change();
    // Called directly because setValue emits no change when the stored duration equals the spin
    // box's 1000, which would leave Label6 showing "25 FPS".
    SpinEdit1Change();
}

// The fields write their setting whenever their value changes, also while the
// stored values are applied: a value that differs from the field's is written
// back then.
void TAppForm::ConnectSettingWriters() {
    connect(EditAudio, &QLineEdit::textChanged, this, &TAppForm::EditAudioChange);
    connect(Edit1, &QLineEdit::textChanged, this, &TAppForm::Edit1Change);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TAppForm::SpinEdit1Change);
}

void TAppForm::ApplyStoredSettings() {
    EditAudio->setText(preferences_.AudioPath());
    // The spin box clamps a stored value that lies outside 1 to 999999999.
    SpinEdit1->setValue(preferences_.DurationMs());
    (preferences_.Encoder() == EncoderChoice::OpenH264 ? OpenH2641 : Default1)->setChecked(true);
    Edit1->setText(preferences_.Destination());
    // An empty stored destination falls back to the desktop folder, and the connected writer then
    // stores that folder.
    if (Edit1->text().isEmpty()) Edit1->setText(platform::DesktopFolder());
    // A stored text that is not in the list makes indexOf return −1, which qMax turns into 0, the
    // first item.
    ComboBox1->setCurrentIndex(qMax(FormatTexts().indexOf(preferences_.FormatText()), 0));
    ComboBox2->setCurrentIndex(qMax(ResolutionTexts().indexOf(preferences_.ResolutionText()), 0));

    const auto checkByValue = [](QActionGroup* group, int value) {
        // An unknown stored value matches no item and leaves checked the default that
        // CreateActions set.
        for (QAction* a : group->actions())
            if (a->data().toInt() == value) a->setChecked(true);
    };
    checkByValue(imageFits_, int(preferences_.Fit()));
    checkByValue(audioEnds_, int(preferences_.AudioEnding()));
    SmoothScaling1->setChecked(preferences_.SmoothScaling());
    HighQualityGIF1->setChecked(preferences_.Gif() == GifQuality::High);
    ShowThumbnails1->setChecked(preferences_.Thumbnails());
    // The panel follows the checked state that the stored value has just set.
    panel_->ShowThumbnails(ShowThumbnails1->isChecked());
}

void TAppForm::EndForStopSignal() {
    // Every other visible top-level window closes before this one, so the boxes go first.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) window->close();
    close();
    // A job still waiting for a box that was just closed ends when the window
    // is destroyed, which cancels it and waits for it.
    QCoreApplication::quit();
}

bool TAppForm::IsConverting() const {
    return job_->IsRunning();
}

void TAppForm::ReportError(const QString& text) {
    ui::ShowMessageBox(this, QMessageBox::Critical, text, context_.identity.productName);
}

void TAppForm::SavePreference(const std::function<void()>& write) {
    // Only SettingsError is caught, and it shows a critical box; the field keeps its new value.
    try {
        write();
    } catch (const SettingsError& e) {
        ReportError(QString::fromStdString(e.what()));
    }
}

void TAppForm::ToolButton1Click() {
    const QStringList files = ui::ChooseFiles(this, kImageFilter, true);
    // A cancelled dialog returns no files and leaves the list alone.
    if (!files.isEmpty()) panel_->AddFiles(files);
}

void TAppForm::AddFile1Click() {
    ToolButton1Click();
}

void TAppForm::ToolButton2Click() {
    // Several folders may be picked; the first becomes lastFolder_, where the next folder dialog
    // starts, and Button3 shares that value.
    const QStringList folders = ui::ChooseFolders(this, kSelectFolder, kSelect, lastFolder_, true);
    if (folders.isEmpty()) return;
    lastFolder_ = folders.first();
    panel_->AddFolders(folders);
}

void TAppForm::AddFolder1Click() {
    ToolButton2Click();
}

void TAppForm::Exit1Click() {
    close();
}

void TAppForm::Default1Click() {
    // Checks the item again so it stays chosen after the click, then stores the encoder.
    Default1->setChecked(true);
    SavePreference([this] { preferences_.SetEncoder(EncoderChoice::Software); });
}

void TAppForm::OpenH2641Click() {
    OpenH2641->setChecked(true);
    SavePreference([this] { preferences_.SetEncoder(EncoderChoice::OpenH264); });
}

void TAppForm::SmoothScaling1Click() {
    SavePreference([this] { preferences_.SetSmoothScaling(SmoothScaling1->isChecked()); });
}

void TAppForm::HighQualityGIF1Click() {
    SavePreference([this] {
        preferences_.SetGif(HighQualityGIF1->isChecked() ? GifQuality::High : GifQuality::Default);
    });
}

void TAppForm::ShowThumbnails1Click() {
    // The panel changes first, so a failed write still leaves the thumbnails as shown.
    panel_->ShowThumbnails(ShowThumbnails1->isChecked());
    SavePreference([this] { preferences_.SetThumbnails(ShowThumbnails1->isChecked()); });
}

void TAppForm::ResettoDefaults1Click() {
    // Any answer but Yes, including closing the box, leaves the settings untouched.
    if (ui::CaptionedMessageDlg(this, u"Restart Application?"_s, QMessageBox::Question,
                                QMessageBox::Yes | QMessageBox::No, u"Confirmation"_s,
                                {u"Yes"_s, u"No"_s}) != ModalResult::Yes)
        return;
    try {
        // A SettingsError from the reset is shown and the window stays open.
        ResetSettingsAndRestart(settings_, context_.programPath);
    } catch (const SettingsError& e) {
        ReportError(QString::fromStdString(e.what()));
    }
}

void TAppForm::Help2Click() {
    ui::OpenOnlineHelp();
}

void TAppForm::ToolButton6Click() {
    Help2Click();
}

void TAppForm::UpdateNotifications1Click() {
    if (updateCheck_) updateCheck_->UpdateNotifications1Click();
}

void TAppForm::SendFeedback1Click() {
    ui::ShowFeedbackWindow(this);
}

void TAppForm::ToolButton4Click() {
    SendFeedback1Click();
}

void TAppForm::About1Click() {
    ShowAboutBox(this);
}

void TAppForm::ToolButton5Click() {
    About1Click();
}

void TAppForm::TimerCheckerTimer() {
    if (updateCheck_) updateCheck_->TimerCheckerTimer();
}

ConversionSettings TAppForm::GatherSettings() const {
    ConversionSettings s;
    s.audioPath = EditAudio->text();
    s.durationMs = SpinEdit1->value();
    s.formatText = ComboBox1->currentText();
    s.resolutionIndex = ComboBox2->currentIndex();
    // An unchecked Default1 means OpenH264, the only other item in the group.
    s.encoder = Default1->isChecked() ? EncoderChoice::Software : EncoderChoice::OpenH264;
    s.destinationFolder = Edit1->text();
    // Fit and Fill are tested in turn; with neither checked, the fit is Stretch.
    s.fit = Fit1->isChecked()    ? ImageFit::Fit
            : Fill1->isChecked() ? ImageFit::Fill
                                 : ImageFit::Stretch;
    s.smoothScaling = SmoothScaling1->isChecked();
    s.gifQuality = HighQualityGIF1->isChecked() ? GifQuality::High : GifQuality::Default;
    // Any state but End With the Images gives PlayToEnd.
    s.audioEnd = EndWiththeImages1->isChecked() ? AudioEnd::WithImages : AudioEnd::PlayToEnd;
    return s;
}

// The conversion runs on a worker; the window stays responsive and the
// progress window blocks everything else while the job is busy.
void TAppForm::Button1Click() {
    // A second click while a job runs is ignored.
    if (job_->IsRunning()) return;
    // The job gets the list's entries and the field values as they stand at the click, plus the
    // names and places from the context.
    job_->Start({panel_->Entries(), GatherSettings(), context_.identity.companyName,
                 context_.identity.productName, context_.places});
}

void TAppForm::Button2Click() {
    // A single file is picked; its path replaces the audio field's text, which stores the setting.
    const QStringList files = ui::ChooseFiles(this, kAudioFilter, false, u"mp3"_s);
    if (!files.isEmpty()) EditAudio->setText(files.first());
}

void TAppForm::Button3Click() {
    const QStringList folders = ui::ChooseFolders(this, kSelectFolder, kSelect, lastFolder_, false);
    if (folders.isEmpty()) return;
    lastFolder_ = folders.first();
    // AddMyFolder sets lastFolder_ to the same folder again and puts it in Edit1, whose writer
    // stores it.
    AddMyFolder(folders.first());
}

void TAppForm::AddMyFolder(const QString& foldername) {
    // A blank or all-space name, e.g. "  ", is ignored, and lastFolder_ stays as it was.
    if (foldername.trimmed().isEmpty()) return;
    lastFolder_ = foldername;
    Edit1->setText(foldername);
}

void TAppForm::EditAudioChange() {
    SavePreference([this] { preferences_.SetAudioPath(EditAudio->text()); });
}

void TAppForm::Edit1Change() {
    SavePreference([this] { preferences_.SetDestination(Edit1->text()); });
}

void TAppForm::SpinEdit1Change() {
    // Label6 follows the duration through FrameRateText before the value is stored.
    Label6->setText(FrameRateText(SpinEdit1->value()));
    SavePreference([this] { preferences_.SetDurationMs(SpinEdit1->value()); });
}

void TAppForm::ComboBox1Change() {
    SavePreference([this] { preferences_.SetFormatText(ComboBox1->currentText()); });
    // Only "gif" in any case turns the audio fields off: "GIF" does, "gifv" would not.
    const bool audio = ComboBox1->currentText().toLower() != u"gif"_s;
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Button2),
                       static_cast<QWidget*>(EditAudio)})
        w->setEnabled(audio);
}

void TAppForm::ComboBox2Change() {
    SavePreference([this] { preferences_.SetResolutionText(ComboBox2->currentText()); });
}

// Files dropped from the file manager anywhere on the window.
void TAppForm::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted, so dropEvent sees nothing else.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TAppForm::dropEvent(QDropEvent* event) {
    // The panel decides what to do with each dropped URL.
    panel_->DropFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

// Closing during a conversion asks nothing: the job is cancelled and the
// window waits for it, so nothing half-written is left behind.
void TAppForm::closeEvent(QCloseEvent* event) {
    panel_->CancelAdding();
    if (job_->IsShowing()) {
        // Closed from inside one of the job's boxes: the worker waits for
        // that box, so the window closes once the cancelled job has ended.
        job_->Cancel();
        // The queued-close handler in the constructor reads this flag once the job reports
        // Finished.
        closeAfterJob_ = true;
        event->ignore();
        return;
    }
    // With no box of the job open, the window cancels the job and blocks until it ends before
    // accepting the close.
    job_->CancelAndWait();
    event->accept();
}
