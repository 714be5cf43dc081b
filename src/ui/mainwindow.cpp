#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/encoderprogram.h"
#include "platform/standardpaths.h"
#include "settings/settingsfolder.h"
#include "settings/settingsreset.h"
#include "show/showdurations.h"
#include "ui/aboutbox.h"
#include "ui/choicecontrols.h"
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

}  // namespace

MainWindow::MainWindow(MainWindowContext context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)), settings_(QString()) {
    setObjectName(u"AppForm"_s);
    // The list first: the File menu holds its Sort By.
    panel_ = new ImageListPanel(this);
    panel_->setObjectName(u"ImageListPanel"_s);
    choices_ = new ui::ChoiceControls(this);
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
    // Its one tick starts the update check, a second after the start.
    updateTimer_->setSingleShot(true);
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

    showThumbnailsAction_ = action(u"ShowThumbnails1"_s, u"Show Thumbnails"_s);
    showThumbnailsAction_->setCheckable(true);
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
    choices_->AddToMenu(settings);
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

// The choices' fields, then Convert.
QWidget* MainWindow::CreateSettingsColumn() {
    QWidget* column = choices_->Column();
    column->setFixedWidth(kSettingsColumnWidth);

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
    connect(choices_->AudioButton(), &QAbstractButton::clicked, this, &MainWindow::ChooseAudioFile);
    connect(choices_->DestinationButton(), &QAbstractButton::clicked, this,
            &MainWindow::ChooseDestination);

    auto* layout = static_cast<QVBoxLayout*>(column->layout());
    layout->addSpacing(12);
    layout->addWidget(convertButton_);
    layout->addStretch();
    // The keyboard walks the column top to bottom, after the list.
    setTabOrder(choices_->LastField(), convertButton_);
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
    choices_->Bind(preferences_, [this](const QString& text) { ReportError(text); });
    showThumbnailsAction_->setChecked(preferences_.Thumbnails());
    panel_->ShowThumbnails(showThumbnailsAction_->isChecked());
    connect(choices_, &ui::ChoiceControls::Changed, this, &MainWindow::ChoicesChanged);
    panel_->SetDefaultDurationMs(choices_->Choices().durationMs);
    RefitDuration();
}

// The list's count follows the image duration, the duration field a track
// the images are fitted to, the project's mark every choice.
void MainWindow::ChoicesChanged() {
    panel_->SetDefaultDurationMs(choices_->Choices().durationMs);
    RefitDuration();
    project_->Changed();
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
    return {choices_->Choices(), choices_->Destination()};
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
    if (!files.isEmpty()) choices_->SetAudioPath(files.first());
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
    choices_->SetDestination(foldername);
}

void MainWindow::RefitDuration() {
    const ShowChoices choices = choices_->Choices();
    if (FitsToTrack(choices)) trackLength_->Request(choices.audioPath);
    ShowFittedDuration();
}

// The field shows the time each image without its own gets from the track,
// read-only, and is not stored; once the images are no longer fitted (or the
// track can't be measured), the stored duration comes back.
void MainWindow::ShowFittedDuration() {
    std::optional<int> shared;
    const ShowChoices choices = choices_->Choices();
    if (FitsToTrack(choices)) {
        if (const std::optional<qint64> trackMs = trackLength_->Known(choices.audioPath)) {
            const base::Result<FittedShow> fitted =
                FitToTrack(panel_->Entries().ShowEntries(), *trackMs);
            if (fitted && fitted->sharedMs > 0) shared = fitted->sharedMs;
        }
    }
    choices_->ShowFittedDuration(shared);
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
                          {[this] { return choices_->ProjectChoices(); },
                           [this](const ShowChoices& choices) { choices_->Apply(choices); }});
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
