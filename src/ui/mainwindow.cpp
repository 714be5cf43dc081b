#include "ui/mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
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
#include "convert/encodercommand.h"
#include "convert/frameratetext.h"
#include "convert/showdurations.h"
#include "platform/encoderprogram.h"
#include "platform/standardpaths.h"
#include "settings/settingsfolder.h"
#include "settings/settingsreset.h"
#include "ui/aboutbox.h"
#include "ui/conversionjob.h"
#include "ui/enterpressesbutton.h"
#include "ui/feedbackwindow.h"
#include "ui/filedialogs.h"
#include "ui/icons.h"
#include "ui/imagelistpanel.h"
#include "ui/messagebox.h"
#include "ui/onlinehelp.h"
#include "ui/progresswindow.h"
#include "ui/tracklength.h"
#include "ui/updatecheckcontroller.h"
#include "ui/updatenotice.h"
#include "ui/windowconversionhost.h"
#include "ui/windowplacement.h"
#include "ui/windowproject.h"

using namespace Qt::StringLiterals;

namespace {

const QString kImageFilter =
    u"Image Files|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff|All Files|*.*"_s;
const QString kAudioFilter = u"Audio Files (*.mp3;*.wav)|*.mp3;*.wav"_s;
const QString kSelectFolder = u"Select folder:"_s;
const QString kSelect = u"Select"_s;

// The client area at 96 dots per inch; Qt scales it with the screen.
constexpr QSize kClientSize(478, 474);
constexpr int kToolBarHeight = 84;
constexpr QSize kToolButtonSize(71, 84);
constexpr int kToolIconSize = 64;
constexpr int kSettingsColumnWidth = 238;
constexpr int kCountPanelWidth = 50;

QLabel* Caption(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A field's accessible name is the caption of its label, without the colon.
void NameAfter(QWidget* field, QLabel* label) {
    label->setBuddy(field);
    QString name = label->text();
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
    button->setAutoRaise(true);
    return button;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

}  // namespace

MainWindow::MainWindow(MainWindowContext context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)), settings_(QString()) {
    setObjectName(u"AppForm"_s);
    // The list first: the File menu holds its Sort By.
    panel_ = new ImageListPanel(this);
    panel_->setObjectName(u"ImageListPanel"_s);
    CreateActions();
    CreateProjectActions();
    CreateMenus();
    CreateToolBar();

    logMemo_ = new QPlainTextEdit(this);
    logMemo_->setObjectName(u"Memo1"_s);
    logMemo_->setAccessibleName(u"Conversion log"_s);
    logMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    logMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logMemo_->setFixedHeight(80);
    logMemo_->hide();  // a record of the last conversion, never shown

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout;
    columns->addWidget(panel_, 1);
    columns->addWidget(CreateSettingsColumn());
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(columns, 1);
    layout->addWidget(logMemo_);
    setCentralWidget(central);

    statusBar()->setObjectName(u"StatusBar1"_s);
    countPanel_ = new QLabel(this);
    countPanel_->setObjectName(u"CountPanel"_s);
    // A screen reader reads the count itself ("5 files"); the description
    // says what it is.
    countPanel_->setAccessibleDescription(u"File count"_s);
    countPanel_->setMinimumWidth(kCountPanelWidth);
    statusBar()->addWidget(countPanel_);
    connect(panel_, &ImageListPanel::CountTextChanged, countPanel_, &QLabel::setText);
    // While the images are fitted to the track, the duration field shows the
    // time they get, which changes with the list and the track.
    trackLength_ = new ui::TrackLength(
        QDir(context_.places.programFolder).filePath(platform::EncoderProgramName()), this);
    connect(trackLength_, &ui::TrackLength::Measured, this, &MainWindow::ShowFittedDuration);
    connect(panel_, &ImageListPanel::CountTextChanged, this, &MainWindow::ShowFittedDuration);
    // A conversion takes the list as it stands, so it can't start while
    // files are still being added.
    connect(panel_, &ImageListPanel::AddingChanged, this,
            [this](bool adding) { convertButton_->setEnabled(!adding && !job_->IsRunning()); });

    progress_ = new ProgressWindow(this);
    host_ = std::make_unique<WindowConversionHost>(this, convertButton_, progress_);
    log_ = std::make_unique<MemoConversionLog>(logMemo_);
    job_ = std::make_unique<ConversionJob>(*host_, *log_);
    connect(progress_, &ProgressWindow::CancelRequested, this, [this] { job_->Cancel(); });
    connect(job_.get(), &ConversionJob::Finished, this, &MainWindow::ConversionEnded);
    connect(job_.get(), &ConversionJob::Finished, this, [this] {
        if (closeAfterJob_) QTimer::singleShot(0, this, &QWidget::close);
    });

    updateTimer_ = new QTimer(this);
    updateTimer_->setObjectName(u"TimerChecker"_s);
    updateTimer_->setInterval(1000);
    connect(updateTimer_, &QTimer::timeout, this, &MainWindow::UpdateTimerTick);
    if (context_.updateCheck)
        updateCheck_ = new ui::UpdateCheckController(this, updateTimer_, updateNotificationsAction_,
                                                     *context_.updateCheck);

    StartUp();
    PlaceWindow();
    ui::PressFocusedButtonOnEnter(this);
    updateTimer_->start();
}

// Where the window was when it last closed, while that is on a screen;
// otherwise (the first start, a monitor that is gone) the client area of
// the original layout, centred.
void MainWindow::PlaceWindow() {
    if (const std::optional<QRect> stored = preferences_.WindowGeometry()) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        if (ui::IsOnAScreen(*stored, screens)) {
            setGeometry(*stored);
            return;
        }
    }
    // The menu bar comes on top of the client area.
    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() {
    panel_->CancelAdding();
    job_->CancelAndWait();
}

void MainWindow::CreateActions() {
    auto action = [this](const QString& name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    // A command of the toolbar too: its caption there, its hint and picture.
    auto toolAction = [&action](const QString& name, const QString& text, const QString& caption,
                                const QString& hint, ui::AppIcon icon) {
        QAction* a = action(name, text);
        a->setIconText(caption);
        a->setToolTip(hint);
        a->setIcon(ui::Icon(icon));
        return a;
    };
    addFilesAction_ = toolAction(u"AddFile1"_s, u"Add Files..."_s, u"Add Files"_s,
                                 u"Add files to the list"_s, ui::AppIcon::AddFiles);
    connect(addFilesAction_, &QAction::triggered, this, &MainWindow::AddFiles);

    addFolderAction_ = toolAction(u"AddFolder1"_s, u"Add Folder..."_s, u"Add Folder"_s,
                                  u"Add folder to the list"_s, ui::AppIcon::AddFolder);
    connect(addFolderAction_, &QAction::triggered, this, &MainWindow::AddFolders);

    exitAction_ = action(u"Exit1"_s, u"Exit"_s);
    connect(exitAction_, &QAction::triggered, this, &MainWindow::Exit);

    softwareEncoderAction_ = action(u"Default1"_s, u"Software"_s);
    openH264Action_ = action(u"OpenH2641"_s, u"OpenH264"_s);
    auto* encoders = new QActionGroup(this);
    for (QAction* a : {softwareEncoderAction_, openH264Action_}) {
        a->setCheckable(true);
        encoders->addAction(a);
    }
    openH264Action_->setChecked(true);
    connect(softwareEncoderAction_, &QAction::triggered, this, &MainWindow::ChooseSoftwareEncoder);
    connect(openH264Action_, &QAction::triggered, this, &MainWindow::ChooseOpenH264Encoder);

    // A group of radio items, each holding the value it writes; the first is the default.
    const auto choice = [&action](QActionGroup* group, const QString& name, const QString& text,
                                  int value) {
        QAction* a = action(name, text);
        a->setCheckable(true);
        a->setData(value);
        group->addAction(a);
        return a;
    };
    imageFits_ = new QActionGroup(this);
    stretchAction_ = choice(imageFits_, u"Stretch1"_s, u"Stretch"_s, int(ImageFit::Stretch));
    fitAction_ = choice(imageFits_, u"Fit1"_s, u"Fit"_s, int(ImageFit::Fit));
    fillAction_ = choice(imageFits_, u"Fill1"_s, u"Fill"_s, int(ImageFit::Fill));
    stretchAction_->setChecked(true);
    connect(imageFits_, &QActionGroup::triggered, this, [this](QAction* a) {
        SavePreference([&] { preferences_.SetFit(ImageFit(a->data().toInt())); });
    });

    audioEnds_ = new QActionGroup(this);
    playToEndAction_ =
        choice(audioEnds_, u"PlaytotheEnd1"_s, u"Play to the End"_s, int(AudioEnd::PlayToEnd));
    choice(audioEnds_, u"EndWiththeImages1"_s, u"End With the Images"_s, int(AudioEnd::WithImages));
    choice(audioEnds_, u"FittheImagestotheTrack1"_s, u"Fit the Images to the Track"_s,
           int(AudioEnd::FitToTrack));
    playToEndAction_->setChecked(true);
    connect(audioEnds_, &QActionGroup::triggered, this, [this](QAction* a) {
        SavePreference([&] { preferences_.SetAudioEnding(AudioEnd(a->data().toInt())); });
        RefitDuration();
    });

    transitions_ = new QActionGroup(this);
    choice(transitions_, u"TransitionNone1"_s, u"None"_s, int(Transition::None))->setChecked(true);
    choice(transitions_, u"Crossfade1"_s, u"Crossfade"_s, int(Transition::Crossfade));
    choice(transitions_, u"FadeThroughBlack1"_s, u"Fade Through Black"_s,
           int(Transition::FadeThroughBlack));
    choice(transitions_, u"Slide1"_s, u"Slide"_s, int(Transition::Slide));
    choice(transitions_, u"Wipe1"_s, u"Wipe"_s, int(Transition::Wipe));
    connect(transitions_, &QActionGroup::triggered, this, [this](QAction* a) {
        SavePreference([&] { preferences_.SetImageTransition(Transition(a->data().toInt())); });
    });
    // A transition never takes more than half of an image's duration; a
    // longer choice is cut to that when converting.
    transitionLengths_ = new QActionGroup(this);
    for (const auto& [ms, text] :
         {std::pair{250, u"0.25 Seconds"_s}, std::pair{500, u"0.5 Seconds"_s},
          std::pair{1000, u"1 Second"_s}, std::pair{2000, u"2 Seconds"_s}})
        choice(transitionLengths_, u"TransitionLength%1"_s.arg(ms), text, ms)
            ->setChecked(ms == kDefaultTransitionMs);
    connect(transitionLengths_, &QActionGroup::triggered, this, [this](QAction* a) {
        transitionMs_ = a->data().toInt();
        SavePreference([&] { preferences_.SetTransitionMs(transitionMs_); });
    });
    motions_ = new QActionGroup(this);
    choice(motions_, u"MotionNone1"_s, u"None"_s, int(Motion::None))->setChecked(true);
    choice(motions_, u"PanandZoom1"_s, u"Pan and Zoom"_s, int(Motion::PanAndZoom));
    connect(motions_, &QActionGroup::triggered, this, [this](QAction* a) {
        SavePreference([&] { preferences_.SetImageMotion(Motion(a->data().toInt())); });
    });

    const auto toggle = [&action](const QString& name, const QString& text) {
        QAction* a = action(name, text);
        a->setCheckable(true);
        return a;
    };
    smoothScalingAction_ = toggle(u"SmoothScaling1"_s, u"Smooth Scaling"_s);
    connect(smoothScalingAction_, &QAction::triggered, this, &MainWindow::ToggleSmoothScaling);
    highQualityGifAction_ = toggle(u"HighQualityGIF1"_s, u"High-Quality GIF"_s);
    connect(highQualityGifAction_, &QAction::triggered, this, &MainWindow::ToggleHighQualityGif);
    showThumbnailsAction_ = toggle(u"ShowThumbnails1"_s, u"Show Thumbnails"_s);
    connect(showThumbnailsAction_, &QAction::triggered, this, &MainWindow::ToggleThumbnails);

    resetAction_ = action(u"ResettoDefaults1"_s, u"Reset to Defaults..."_s);
    connect(resetAction_, &QAction::triggered, this, &MainWindow::ResetToDefaults);

    onlineHelpAction_ =
        toolAction(u"Help2"_s, u"Online Help"_s, u"Help"_s, u"Online help"_s, ui::AppIcon::Help);
    onlineHelpAction_->setShortcut(QKeySequence(Qt::Key_F1));
    connect(onlineHelpAction_, &QAction::triggered, this, &MainWindow::ShowOnlineHelp);

    updateNotificationsAction_ = action(u"UpdateNotifications1"_s, u"Update Notifications"_s);
    updateNotificationsAction_->setCheckable(true);
    updateNotificationsAction_->setChecked(true);
    updateNotificationsAction_->setEnabled(false);
    connect(updateNotificationsAction_, &QAction::triggered, this,
            &MainWindow::ToggleUpdateNotifications);

    feedbackAction_ = toolAction(u"SendFeedback1"_s, u"Send Feedback..."_s, u"Feedback"_s,
                                 u"Send feedback"_s, ui::AppIcon::Feedback);
    connect(feedbackAction_, &QAction::triggered, this, &MainWindow::ShowFeedback);

    aboutAction_ =
        toolAction(u"About1"_s, u"About..."_s, u"About"_s, u"Show aboutbox"_s, ui::AppIcon::About);
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::ShowAbout);

    // Menu entries show no pictures; the toolbar does.
    for (QAction* a : findChildren<QAction*>()) a->setIconVisibleInMenu(false);
}

void MainWindow::CreateMenus() {
    QMenu* file = menuBar()->addMenu(u"&File"_s);
    file->addActions({openProjectAction_, saveProjectAction_, saveProjectAsAction_});
    file->addSeparator();
    file->addActions({addFilesAction_, addFolderAction_});
    file->addMenu(panel_->SortMenu());
    file->addSeparator();
    file->addAction(exitAction_);

    QMenu* settings = menuBar()->addMenu(u"&Settings"_s);
    QMenu* encoder = settings->addMenu(u"Encoder"_s);
    encoder->addActions({softwareEncoderAction_, openH264Action_});
    QMenu* fit = settings->addMenu(u"Image Fit"_s);
    fit->setObjectName(u"ImageFit1"_s);
    fit->addActions(imageFits_->actions());
    settings->addActions({smoothScalingAction_, highQualityGifAction_});
    QMenu* audio = settings->addMenu(u"Audio"_s);
    audio->setObjectName(u"Audio1"_s);
    audio->addActions(audioEnds_->actions());
    QMenu* transition = settings->addMenu(u"Transition"_s);
    transition->setObjectName(u"Transition1"_s);
    transition->addActions(transitions_->actions());
    transition->addSeparator();
    transition->addActions(transitionLengths_->actions());
    QMenu* motion = settings->addMenu(u"Motion"_s);
    motion->setObjectName(u"Motion1"_s);
    motion->addActions(motions_->actions());
    settings->addAction(showThumbnailsAction_);
    settings->addSeparator();
    settings->addAction(resetAction_);

    QMenu* help = menuBar()->addMenu(u"&Help"_s);
    help->addAction(onlineHelpAction_);
    help->addSeparator();
    help->addAction(updateNotificationsAction_);
    help->addSeparator();
    help->addActions({feedbackAction_, aboutAction_});
}

void MainWindow::CreateToolBar() {
    toolBar_ = addToolBar(u"Toolbar"_s);
    toolBar_->setObjectName(u"ToolBar1"_s);
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->toggleViewAction()->setEnabled(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(kToolIconSize, kToolIconSize));
    toolBar_->setMinimumHeight(kToolBarHeight);
    const std::pair<QAction*, QString> buttons[] = {{addFilesAction_, u"ToolButton1"_s},
                                                    {addFolderAction_, u"ToolButton2"_s},
                                                    {nullptr, {}},
                                                    {feedbackAction_, u"ToolButton4"_s},
                                                    {aboutAction_, u"ToolButton5"_s},
                                                    {onlineHelpAction_, u"ToolButton6"_s}};
    for (const auto& [action, name] : buttons) {
        if (!action) {
            toolBar_->addSeparator();
            continue;
        }
        toolBar_->addAction(action);
        QWidget* button = toolBar_->widgetForAction(action);
        button->setObjectName(name);
        button->setMinimumSize(kToolButtonSize);
    }
}

QWidget* MainWindow::CreateSettingsColumn() {
    auto* column = new QWidget(this);
    column->setObjectName(u"SettingsColumn"_s);
    column->setFixedWidth(kSettingsColumnWidth);

    audioLabel_ = Caption(u"Label3"_s, u"Audio:"_s, column);
    audioButton_ = FolderButton(u"Button2"_s, u"Locate Audio File"_s, column);
    audioEdit_ = new QLineEdit(column);
    audioEdit_->setObjectName(u"EditAudio"_s);
    NameAfter(audioEdit_, audioLabel_);

    QLabel* label4 = Caption(u"Label4"_s, u"Image Duration (milliseconds):"_s, column);
    durationSpin_ = new QSpinBox(column);
    durationSpin_->setObjectName(u"SpinEdit1"_s);
    durationSpin_->setRange(1, 999999999);
    durationSpin_->setValue(1000);
    NameAfter(durationSpin_, label4);
    frameRateLabel_ = Caption(u"Label6"_s, u"25 FPS"_s, column);
    frameRateLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QLabel* label1 = Caption(u"Label1"_s, u"Video Output Format:"_s, column);
    formatCombo_ = new QComboBox(column);
    formatCombo_->setObjectName(u"ComboBox1"_s);
    formatCombo_->addItems(FormatTexts());
    formatCombo_->setMaxVisibleItems(12);
    NameAfter(formatCombo_, label1);

    QLabel* label5 = Caption(u"Label5"_s, u"Video Output Resolution:"_s, column);
    resolutionCombo_ = new QComboBox(column);
    resolutionCombo_->setObjectName(u"ComboBox2"_s);
    resolutionCombo_->addItems(ResolutionTexts());
    NameAfter(resolutionCombo_, label5);

    QLabel* label2 = Caption(u"Label2"_s, u"Destination Directory:"_s, column);
    destinationButton_ = FolderButton(u"Button3"_s, u"Change Destination Folder"_s, column);
    destinationEdit_ = new QLineEdit(column);
    destinationEdit_->setObjectName(u"Edit1"_s);
    NameAfter(destinationEdit_, label2);

    convertButton_ = new QPushButton(ui::Icon(ui::AppIcon::Convert), u"Convert"_s, column);
    convertButton_->setObjectName(u"Button1"_s);
    convertButton_->setAccessibleName(convertButton_->text());
    QFont big = convertButton_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    convertButton_->setFont(big);
    convertButton_->setIconSize(QSize(32, 32));
    convertButton_->setMinimumHeight(48);
    convertButton_->setDefault(false);

    connect(convertButton_, &QPushButton::clicked, this, &MainWindow::Convert);
    connect(audioButton_, &QToolButton::clicked, this, &MainWindow::ChooseAudioFile);
    connect(destinationButton_, &QToolButton::clicked, this, &MainWindow::ChooseDestination);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(audioLabel_);
    layout->addLayout(Row({audioButton_, audioEdit_}));
    layout->addWidget(label4);
    QHBoxLayout* duration = Row({durationSpin_});
    duration->addStretch();
    duration->addWidget(frameRateLabel_);
    layout->addLayout(duration);
    layout->addWidget(label1);
    layout->addWidget(formatCombo_);
    layout->addWidget(label5);
    layout->addWidget(resolutionCombo_);
    layout->addWidget(label2);
    layout->addLayout(Row({destinationButton_, destinationEdit_}));
    layout->addSpacing(12);
    layout->addWidget(convertButton_);
    layout->addStretch();

    // The keyboard walks the column top to bottom, after the list.
    QWidget* order[] = {audioButton_,     audioEdit_,         durationSpin_,    formatCombo_,
                        resolutionCombo_, destinationButton_, destinationEdit_, convertButton_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    return column;
}

// The start-up steps: the title, the settings file, the stored values, then
// the format and duration handling once, as if the user had changed them.
void MainWindow::StartUp() {
    setAcceptDrops(true);
    setWindowTitle(context_.identity.title);
    SettingsAtStart opened = OpenSettingsAtStart(context_.settingsFolder);
    settings_ = std::move(opened.store);
    // Told once the window is up: a settings file that was set aside or left
    // unread.
    if (!opened.notice.isEmpty()) {
        QTimer::singleShot(0, this, [this, notice = opened.notice] {
            ui::ShowMessageBox(this, QMessageBox::Warning, notice, context_.identity.productName);
        });
    }
    ConnectSettingWriters();
    ApplyStoredSettings();
    connect(formatCombo_, &QComboBox::currentIndexChanged, this, &MainWindow::FormatChanged);
    connect(resolutionCombo_, &QComboBox::currentIndexChanged, this,
            &MainWindow::ResolutionChanged);
    FormatChanged();
    DurationChanged();
    WatchForProjectChanges();
}

// The fields write their setting whenever their value changes, also while the
// stored values are applied: a value that differs from the field's is written
// back then.
void MainWindow::ConnectSettingWriters() {
    connect(audioEdit_, &QLineEdit::textChanged, this, &MainWindow::AudioPathChanged);
    connect(destinationEdit_, &QLineEdit::textChanged, this, &MainWindow::DestinationChanged);
    connect(durationSpin_, &QSpinBox::valueChanged, this, &MainWindow::DurationChanged);
}

void MainWindow::ApplyStoredSettings() {
    // The path fields show paths as the system writes them; the settings
    // keep what the fields show, the conversion and projects get "/".
    audioEdit_->setText(QDir::toNativeSeparators(preferences_.AudioPath()));
    durationSpin_->setValue(preferences_.DurationMs());
    (preferences_.Encoder() == EncoderChoice::OpenH264 ? openH264Action_ : softwareEncoderAction_)
        ->setChecked(true);
    destinationEdit_->setText(QDir::toNativeSeparators(preferences_.Destination()));
    if (destinationEdit_->text().isEmpty())
        destinationEdit_->setText(QDir::toNativeSeparators(platform::DesktopFolder()));
    formatCombo_->setCurrentIndex(qMax(FormatTexts().indexOf(preferences_.FormatText()), 0));
    resolutionCombo_->setCurrentIndex(
        qMax(ResolutionTexts().indexOf(preferences_.ResolutionText()), 0));

    const auto checkByValue = [](QActionGroup* group, int value) {
        for (QAction* a : group->actions())
            if (a->data().toInt() == value) a->setChecked(true);
    };
    checkByValue(imageFits_, int(preferences_.Fit()));
    checkByValue(audioEnds_, int(preferences_.AudioEnding()));
    checkByValue(transitions_, int(preferences_.ImageTransition()));
    checkByValue(motions_, int(preferences_.ImageMotion()));
    // A length stored by hand that no item offers is kept and used as it is.
    transitionMs_ = preferences_.TransitionMs();
    for (QAction* a : transitionLengths_->actions())
        a->setChecked(a->data().toInt() == transitionMs_);
    smoothScalingAction_->setChecked(preferences_.SmoothScaling());
    highQualityGifAction_->setChecked(preferences_.Gif() == GifQuality::High);
    showThumbnailsAction_->setChecked(preferences_.Thumbnails());
    panel_->ShowThumbnails(showThumbnailsAction_->isChecked());
}

void MainWindow::EndForStopSignal() {
    endingForStopSignal_ = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) window->close();
    close();
    // A job still waiting for a box that was just closed ends when the window
    // is destroyed, which cancels it and waits for it.
    QCoreApplication::quit();
}

bool MainWindow::IsConverting() const {
    return job_->IsRunning();
}

void MainWindow::ReportError(const QString& text) {
    ui::ShowMessageBox(this, QMessageBox::Critical, text, context_.identity.productName);
}

void MainWindow::SavePreference(const std::function<void()>& write) {
    try {
        write();
    } catch (const SettingsError& e) {
        ReportError(QString::fromStdString(e.what()));
    }
}

void MainWindow::AddFiles() {
    const QStringList files = ui::ChooseFiles(this, kImageFilter, true);
    if (!files.isEmpty()) panel_->AddFiles(files);
}

void MainWindow::AddFolders() {
    const QStringList folders = ui::ChooseFolders(this, kSelectFolder, kSelect, lastFolder_, true);
    if (folders.isEmpty()) return;
    lastFolder_ = folders.first();
    panel_->AddFolders(folders);
}

void MainWindow::Exit() {
    close();
}

void MainWindow::ChooseSoftwareEncoder() {
    softwareEncoderAction_->setChecked(true);
    SavePreference([this] { preferences_.SetEncoder(EncoderChoice::Software); });
}

void MainWindow::ChooseOpenH264Encoder() {
    openH264Action_->setChecked(true);
    SavePreference([this] { preferences_.SetEncoder(EncoderChoice::OpenH264); });
}

void MainWindow::ToggleSmoothScaling() {
    SavePreference([this] { preferences_.SetSmoothScaling(smoothScalingAction_->isChecked()); });
}

void MainWindow::ToggleHighQualityGif() {
    SavePreference([this] {
        preferences_.SetGif(highQualityGifAction_->isChecked() ? GifQuality::High
                                                               : GifQuality::Default);
    });
}

void MainWindow::ToggleThumbnails() {
    panel_->ShowThumbnails(showThumbnailsAction_->isChecked());
    SavePreference([this] { preferences_.SetThumbnails(showThumbnailsAction_->isChecked()); });
}

void MainWindow::ResetToDefaults() {
    if (ui::CaptionedMessageDlg(this, u"Restart Application?"_s, QMessageBox::Question,
                                QMessageBox::Yes | QMessageBox::No, u"Confirmation"_s,
                                {u"Yes"_s, u"No"_s}) != ModalResult::Yes)
        return;
    try {
        ResetSettingsAndRestart(settings_, context_.programPath);
    } catch (const SettingsError& e) {
        ReportError(QString::fromStdString(e.what()));
    }
}

void MainWindow::ShowOnlineHelp() {
    ui::OpenOnlineHelp();
}

void MainWindow::ToggleUpdateNotifications() {
    if (updateCheck_) updateCheck_->NotificationsToggled();
}

void MainWindow::ShowFeedback() {
    ui::ShowFeedbackWindow(this);
}

void MainWindow::ShowAbout() {
    ShowAboutBox(this);
}

void MainWindow::UpdateTimerTick() {
    if (updateCheck_) updateCheck_->Tick();
}

ConversionSettings MainWindow::GatherSettings() const {
    ConversionSettings s;
    s.audioPath = QDir::fromNativeSeparators(audioEdit_->text());
    s.durationMs = durationSpin_->value();
    s.formatText = formatCombo_->currentText();
    s.resolutionIndex = resolutionCombo_->currentIndex();
    s.encoder =
        softwareEncoderAction_->isChecked() ? EncoderChoice::Software : EncoderChoice::OpenH264;
    s.destinationFolder = QDir::fromNativeSeparators(destinationEdit_->text());
    s.fit = fitAction_->isChecked()    ? ImageFit::Fit
            : fillAction_->isChecked() ? ImageFit::Fill
                                       : ImageFit::Stretch;
    s.smoothScaling = smoothScalingAction_->isChecked();
    s.gifQuality = highQualityGifAction_->isChecked() ? GifQuality::High : GifQuality::Default;
    s.audioEnd = AudioEnd(audioEnds_->checkedAction()->data().toInt());
    s.transition = Transition(transitions_->checkedAction()->data().toInt());
    s.transitionMs = transitionMs_;
    s.motion = Motion(motions_->checkedAction()->data().toInt());
    return s;
}

// The conversion runs on a worker; the window stays responsive and the
// progress window blocks everything else while the job is busy.
void MainWindow::Convert() {
    if (job_->IsRunning()) return;
    job_->Start({panel_->Entries(), GatherSettings(), context_.identity.companyName,
                 context_.identity.productName, context_.places});
}

void MainWindow::ChooseAudioFile() {
    const QStringList files = ui::ChooseFiles(this, kAudioFilter, false, u"mp3"_s);
    if (!files.isEmpty()) audioEdit_->setText(QDir::toNativeSeparators(files.first()));
}

void MainWindow::ChooseDestination() {
    const QStringList folders = ui::ChooseFolders(this, kSelectFolder, kSelect, lastFolder_, false);
    if (folders.isEmpty()) return;
    lastFolder_ = folders.first();
    UseDestinationFolder(folders.first());
}

void MainWindow::UseDestinationFolder(const QString& foldername) {
    if (foldername.trimmed().isEmpty()) return;
    lastFolder_ = foldername;
    destinationEdit_->setText(QDir::toNativeSeparators(foldername));
}

void MainWindow::AudioPathChanged() {
    SavePreference([this] { preferences_.SetAudioPath(audioEdit_->text()); });
    RefitDuration();
}

void MainWindow::RefitDuration() {
    if (FitsToTrack(GatherSettings())) trackLength_->Request(audioEdit_->text());
    ShowFittedDuration();
}

// The field shows the time each image without its own gets from the track,
// read-only, and is not stored; once the images are no longer fitted (or the
// track can't be measured), the stored duration comes back.
void MainWindow::ShowFittedDuration() {
    std::optional<int> shared;
    if (FitsToTrack(GatherSettings())) {
        if (const std::optional<qint64> trackMs = trackLength_->Known(audioEdit_->text())) {
            const base::Result<FittedShow> fitted = FitToTrack(panel_->Entries(), *trackMs);
            if (fitted && fitted->sharedMs > 0) shared = fitted->sharedMs;
        }
    }
    if (shared) {
        showingFittedDuration_ = true;
        durationSpin_->setReadOnly(true);
        durationSpin_->setToolTip(u"Fitted to the audio track"_s);
        durationSpin_->setValue(*shared);
    } else if (showingFittedDuration_) {
        showingFittedDuration_ = false;
        durationSpin_->setReadOnly(false);
        durationSpin_->setToolTip({});
        durationSpin_->setValue(preferences_.DurationMs());
    }
}

void MainWindow::DestinationChanged() {
    SavePreference([this] { preferences_.SetDestination(destinationEdit_->text()); });
}

void MainWindow::DurationChanged() {
    frameRateLabel_->setText(FrameRateText(durationSpin_->value()));
    panel_->SetDefaultDurationMs(durationSpin_->value());
    if (!showingFittedDuration_)
        SavePreference([this] { preferences_.SetDurationMs(durationSpin_->value()); });
}

void MainWindow::FormatChanged() {
    SavePreference([this] { preferences_.SetFormatText(formatCombo_->currentText()); });
    RefitDuration();  // a GIF takes no audio
    const bool audio = formatCombo_->currentText().toLower() != u"gif"_s;
    for (QWidget* w : {static_cast<QWidget*>(audioLabel_), static_cast<QWidget*>(audioButton_),
                       static_cast<QWidget*>(audioEdit_)})
        w->setEnabled(audio);
}

void MainWindow::ResolutionChanged() {
    SavePreference([this] { preferences_.SetResolutionText(resolutionCombo_->currentText()); });
}

// Files dropped from the file manager anywhere on the window.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (project_->OpenDropped(event->mimeData()->urls())) {
        event->acceptProposedAction();
        return;
    }
    panel_->DropFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

// Closing during a conversion asks nothing: the job is cancelled and the
// window waits for it, so nothing half-written is left behind.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!endingForStopSignal_ && !project_->MayLeave()) {
        event->ignore();
        return;
    }
    panel_->CancelAdding();
    if (job_->IsShowing()) {
        // Closed from inside one of the job's boxes: the worker waits for
        // that box, so the window closes once the cancelled job has ended.
        job_->Cancel();
        closeAfterJob_ = true;
        event->ignore();
        return;
    }
    job_->CancelAndWait();
    // Kept for the next start; a maximised window keeps its normal place.
    SavePreference([this] { preferences_.SetWindowGeometry(normalGeometry()); });
    event->accept();
}

// Projects

void MainWindow::CreateProjectActions() {
    project_ =
        new WindowProject(this, panel_, context_.identity.title, context_.identity.productName,
                          {[this] { return ProjectChoices(); },
                           [this](const ConversionSettings& choices) { ApplyChoices(choices); }});
    const auto action = [this](const QString& name, const QString& text, QKeyCombination keys,
                               const std::function<void()>& command) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, project_, command);
        return a;
    };
    openProjectAction_ = action(u"OpenProject1"_s, u"Open Project..."_s, Qt::CTRL | Qt::Key_O,
                                [this] { project_->Open(); });
    saveProjectAction_ = action(u"SaveProject1"_s, u"Save Project"_s, Qt::CTRL | Qt::Key_S,
                                [this] { project_->Save(); });
    saveProjectAsAction_ = action(u"SaveProjectAs1"_s, u"Save Project As..."_s,
                                  Qt::CTRL | Qt::SHIFT | Qt::Key_S, [this] { project_->SaveAs(); });
}

// As the stored settings are applied, but each field or menu writes its
// setting as the user's choice would, so that the next start begins with the
// project's choices; the destination folder is not a project's.
ConversionSettings MainWindow::ProjectChoices() const {
    ConversionSettings choices = GatherSettings();
    if (showingFittedDuration_) choices.durationMs = preferences_.DurationMs();
    return choices;
}

// While the field shows the share fitted to the track, the image duration is
// stored and comes back into the field once the images are no longer fitted.
void MainWindow::ApplyChoices(const ConversionSettings& choices) {
    audioEdit_->setText(QDir::toNativeSeparators(choices.audioPath));
    SavePreference([&] { preferences_.SetDurationMs(choices.durationMs); });
    if (!showingFittedDuration_) durationSpin_->setValue(choices.durationMs);
    formatCombo_->setCurrentIndex(qMax(FormatTexts().indexOf(choices.formatText), 0));
    resolutionCombo_->setCurrentIndex(choices.resolutionIndex);
    const auto choose = [](QAction* a) {
        if (a && !a->isChecked()) a->trigger();
    };
    const auto chooseByValue = [&choose](QActionGroup* group, int value) {
        for (QAction* a : group->actions())
            if (a->data().toInt() == value) choose(a);
    };
    choose(choices.encoder == EncoderChoice::OpenH264 ? openH264Action_ : softwareEncoderAction_);
    chooseByValue(imageFits_, int(choices.fit));
    chooseByValue(audioEnds_, int(choices.audioEnd));
    chooseByValue(transitions_, int(choices.transition));
    chooseByValue(motions_, int(choices.motion));
    // A length that no item offers is kept and used as it is.
    if (choices.transitionMs != transitionMs_) {
        transitionMs_ = choices.transitionMs;
        for (QAction* a : transitionLengths_->actions())
            a->setChecked(a->data().toInt() == transitionMs_);
        SavePreference([this] { preferences_.SetTransitionMs(transitionMs_); });
    }
    for (const auto& [a, on] :
         {std::pair{smoothScalingAction_, choices.smoothScaling},
          std::pair{highQualityGifAction_, choices.gifQuality == GifQuality::High}})
        if (a->isChecked() != on) a->trigger();
}

void MainWindow::WatchForProjectChanges() {
    const auto changed = [this] { project_->Changed(); };
    connect(audioEdit_, &QLineEdit::textChanged, project_, changed);
    connect(durationSpin_, &QSpinBox::valueChanged, project_, changed);
    connect(formatCombo_, &QComboBox::currentIndexChanged, project_, changed);
    connect(resolutionCombo_, &QComboBox::currentIndexChanged, project_, changed);
    for (QAction* a : findChildren<QAction*>())
        if (a->isCheckable()) connect(a, &QAction::toggled, project_, changed);
}
