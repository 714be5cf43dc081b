#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "about/identity.h"
#include "convert/runconversion.h"
#include "online/runupdatecheck.h"
#include "settings/preferences.h"
#include "settings/settingsstore.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolBar;
class ConversionJob;
class ImageListPanel;
namespace ui {
class ChoiceControls;
class TrackLength;
}  // namespace ui
class MemoConversionLog;
class ProgressWindow;
class WindowConversionHost;
class WindowProject;
namespace ui {
class UpdateCheckController;
}

// What the main window needs from the program entry.
struct MainWindowContext {
    about::AppIdentity identity;
    QString settingsFolder;   // holds settings.ini, ends with a separator
    ConversionPlaces places;  // where a conversion finds the encoder program
    QString programPath;      // started again by "Reset to Defaults..."
    // How the update check reaches the server; without it the timer starts no
    // check (tests that are not about the check).
    std::optional<online::UpdateCheckSetup> updateCheck;
};

// The main window: the image list, the conversion settings, the commands of
// the menus and the toolbar, and the conversion. Every setting is written to
// settings.ini the moment it changes.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowContext context, QWidget* parent = nullptr);
    ~MainWindow() override;

    ImageListPanel* ListPanel() const { return panel_; }
    ProgressWindow* Progress() const { return progress_; }
    WindowProject* Project() const { return project_; }
    bool IsConverting() const;
    // Ends the program as a logout or an interrupt asks (SIGTERM, SIGINT,
    // SIGHUP): open boxes and dialogs close as if the user closed them, the
    // window closes as on its close box (a conversion is cancelled, its
    // encoder ended, its unfinished video and working folder removed) and the
    // event loop ends.
    void EndForStopSignal();
    const QString& LastFolder() const { return lastFolder_; }
    // What a conversion started now would be given.
    ConversionSettings GatherSettings() const;

public slots:
    void AddFiles();
    void AddFolders();
    void Exit();
    void ToggleThumbnails();
    void ResetToDefaults();
    void ShowOnlineHelp();
    void ToggleUpdateNotifications();
    void ShowFeedback();
    void ShowAbout();
    void Convert();
    void ChooseAudioFile();
    void ChooseDestination();
    void UpdateTimerTick();
    void UseDestinationFolder(const QString& foldername);

signals:
    // A conversion started from Convert has ended (also when it did nothing).
    void ConversionEnded(ConversionOutcome outcome);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateSettingsColumn();
    void StartUp();
    void PlaceWindow();
    // Projects: the File menu's commands.
    void CreateProjectActions();
    void ChoicesChanged();
    // Runs one write of the preferences; a failure shows its box and the
    // window goes on.
    void SavePreference(const std::function<void()>& write);
    // Asks for the track's length when the images are fitted to it, and
    // shows the duration they get.
    void RefitDuration();
    void ShowFittedDuration();
    void ReportError(const QString& text);

    MainWindowContext context_;
    SettingsStore settings_;
    Preferences preferences_{settings_};
    QString lastFolder_;
    bool closeAfterJob_ = false;

    QAction* openProjectAction_ = nullptr;
    QAction* saveProjectAction_ = nullptr;
    QAction* saveProjectAsAction_ = nullptr;
    QAction* addFilesAction_ = nullptr;
    QAction* addFolderAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* showThumbnailsAction_ = nullptr;
    QAction* resetAction_ = nullptr;
    QAction* onlineHelpAction_ = nullptr;
    QAction* updateNotificationsAction_ = nullptr;
    QAction* feedbackAction_ = nullptr;
    QAction* aboutAction_ = nullptr;

    QToolBar* toolBar_ = nullptr;
    ImageListPanel* panel_ = nullptr;
    ui::ChoiceControls* choices_ = nullptr;
    QPushButton* convertButton_ = nullptr;
    QPlainTextEdit* logMemo_ = nullptr;
    QLabel* countPanel_ = nullptr;
    QTimer* updateTimer_ = nullptr;
    ui::UpdateCheckController* updateCheck_ = nullptr;
    ui::TrackLength* trackLength_ = nullptr;
    ProgressWindow* progress_ = nullptr;
    WindowProject* project_ = nullptr;
    bool endingForStopSignal_ = false;  // closing asks nothing

    std::unique_ptr<WindowConversionHost> host_;
    std::unique_ptr<MemoConversionLog> log_;
    std::unique_ptr<ConversionJob> job_;
};
