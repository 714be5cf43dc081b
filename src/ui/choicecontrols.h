#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "show/showchoices.h"

class QAbstractButton;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QWidget;
class Preferences;

namespace ui {

// The show's choices as the main window offers them: the fields of the
// settings column (audio, image duration, format, resolution, destination)
// and the Settings menu's groups (encoder, image fit, smooth scaling,
// high-quality GIF, audio end, transition and its length, motion). The one
// place that maps them to ShowChoices, both ways; bound to the preferences,
// it reads them at start and writes each choice the moment it changes, and
// tells of every change with Changed.
class ChoiceControls : public QObject {
    Q_OBJECT
public:
    // Makes the fields, in a column of their own, and the menu's actions, as
    // children of window.
    explicit ChoiceControls(QWidget* window);

    // The fields top to bottom, laid out in a QVBoxLayout that the window may
    // add to.
    QWidget* Column() const { return column_; }
    // The last field in the column's keyboard order.
    QWidget* LastField() const;
    // The buttons beside the audio and destination fields, for their pickers.
    QAbstractButton* AudioButton() const;
    QAbstractButton* DestinationButton() const;
    // Adds the menu's choices to the Settings menu, in its order.
    void AddToMenu(QMenu* settings) const;

    // Shows the stored choices and from then on writes each change; a write
    // that fails is told through reportError and the window goes on. As the
    // settings file is applied at start: the fields write their value back
    // when it differs from what they showed, the lists and menus write
    // nothing; then the format and the duration are written once.
    void Bind(Preferences& preferences, std::function<void(const QString&)> reportError);

    // As a conversion takes them: the image duration the field shows (the
    // share fitted to the track, while the images are fitted to it).
    ShowChoices Choices() const;
    // As a project keeps them: the image duration stored, not the share.
    ShowChoices ProjectChoices() const;
    QString Destination() const;
    // Shows every choice as if the user had chosen it, so each that changes
    // is written. While the field shows the share fitted to the track, the
    // image duration is stored and comes back once the images are no longer
    // fitted.
    void Apply(const ShowChoices& choices);
    void SetAudioPath(const QString& path);
    void SetDestination(const QString& folder);
    // Shows, read-only and not stored, the duration each image without its
    // own gets from the track; none: the stored duration again, editable.
    void ShowFittedDuration(std::optional<int> sharedMs);

signals:
    void Changed();

private:
    // Each choice as the preferences store it.
    enum class Choice {
        Audio,
        Duration,
        Format,
        Resolution,
        Encoder,
        Destination,
        Fit,
        SmoothScaling,
        GifQuality,
        AudioEnd,
        Transition,
        TransitionLength,
        Motion
    };

    void CreateColumn(QWidget* window);
    void CreateActions(QWidget* window);
    // The value of the group's checked item.
    int Checked(QActionGroup* group) const;
    // Chooses the group's item of that value as the user would.
    void Choose(QActionGroup* group, int value);
    void ShowTransitionLength(int ms);
    void SetShownDuration(int ms);
    void ShowFrameRate();
    void EnableAudio();
    // A choice changed: it is written, and told.
    void Edited(Choice choice);
    void Store(Choice choice);

    QWidget* column_ = nullptr;
    QLabel* audioLabel_ = nullptr;
    QAbstractButton* audioButton_ = nullptr;
    QLineEdit* audioEdit_ = nullptr;
    QSpinBox* durationSpin_ = nullptr;
    QLabel* frameRateLabel_ = nullptr;
    QComboBox* formatCombo_ = nullptr;
    QComboBox* resolutionCombo_ = nullptr;
    QAbstractButton* destinationButton_ = nullptr;
    QLineEdit* destinationEdit_ = nullptr;

    QActionGroup* encoders_ = nullptr;
    QActionGroup* fits_ = nullptr;
    QAction* smoothScaling_ = nullptr;
    QAction* highQualityGif_ = nullptr;
    QActionGroup* audioEnds_ = nullptr;
    QActionGroup* transitions_ = nullptr;
    QActionGroup* transitionLengths_ = nullptr;
    QActionGroup* motions_ = nullptr;
    // A length stored by hand that no item offers is kept and used as it is.
    int transitionMs_ = kDefaultTransitionMs;

    Preferences* preferences_ = nullptr;
    std::function<void(const QString&)> reportError_;
    bool applyingStored_ = false;  // Bind shows what the file holds
    bool showingFitted_ = false;   // the duration field shows the share fitted to the track
};

}  // namespace ui
