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
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;
class ConversionJob;
class ImageListPanel;
class MemoConversionLog;
class ProgressWindow;
class WindowConversionHost;
namespace ui {
class UpdateCheckController;
}

// What the main window needs from the program entry.
struct AppFormContext {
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
class TAppForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TAppForm(AppFormContext context, QWidget* parent = nullptr);
    ~TAppForm() override;

    ImageListPanel* ListPanel() const { return panel_; }
    ProgressWindow* Progress() const { return progress_; }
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
    void ToolButton1Click();
    void AddFile1Click();
    void ToolButton2Click();
    void AddFolder1Click();
    void Exit1Click();
    void Default1Click();
    void OpenH2641Click();
    void SmoothScaling1Click();
    void HighQualityGIF1Click();
    void ShowThumbnails1Click();
    void ResettoDefaults1Click();
    void Help2Click();
    void ToolButton6Click();
    void UpdateNotifications1Click();
    void SendFeedback1Click();
    void ToolButton4Click();
    void About1Click();
    void ToolButton5Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void EditAudioChange();
    void Edit1Change();
    void SpinEdit1Change();
    void ComboBox1Change();
    void ComboBox2Change();
    void TimerCheckerTimer();
    void AddMyFolder(const QString& foldername);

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
    void FormCreate();
    void ApplyStoredSettings();
    void ConnectSettingWriters();
    // Runs one write of the preferences; a failure shows its box and the
    // window goes on.
    void SavePreference(const std::function<void()>& write);
    void ReportError(const QString& text);

    AppFormContext context_;
    SettingsStore settings_;
    Preferences preferences_{settings_};
    QString lastFolder_;
    bool closeAfterJob_ = false;

    QAction* AddFile1 = nullptr;
    QAction* AddFolder1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Default1 = nullptr;
    QAction* OpenH2641 = nullptr;
    QAction* Stretch1 = nullptr;
    QAction* Fit1 = nullptr;
    QAction* Fill1 = nullptr;
    QAction* SmoothScaling1 = nullptr;
    QAction* HighQualityGIF1 = nullptr;
    QAction* PlaytotheEnd1 = nullptr;
    QAction* EndWiththeImages1 = nullptr;
    QAction* ShowThumbnails1 = nullptr;
    QActionGroup* imageFits_ = nullptr;
    QActionGroup* audioEnds_ = nullptr;
    QAction* ResettoDefaults1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* UpdateNotifications1 = nullptr;
    QAction* SendFeedback1 = nullptr;
    QAction* About1 = nullptr;

    QToolBar* ToolBar1 = nullptr;
    ImageListPanel* panel_ = nullptr;
    QLabel* Label3 = nullptr;
    QToolButton* Button2 = nullptr;
    QLineEdit* EditAudio = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QToolButton* Button3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* countPanel_ = nullptr;
    QTimer* TimerChecker = nullptr;
    ui::UpdateCheckController* updateCheck_ = nullptr;
    ProgressWindow* progress_ = nullptr;

    std::unique_ptr<WindowConversionHost> host_;
    std::unique_ptr<MemoConversionLog> log_;
    std::unique_ptr<ConversionJob> job_;
};
