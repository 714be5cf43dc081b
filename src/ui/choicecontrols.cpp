/*
 * Builds the main window's show choices as a column of fields plus exclusive menu action groups,
 * and maps them to and from ShowChoices. The constructor creates both and routes every user change
 * to Edited. Edited updates what depends on it (frame rate text, audio enablement), writes that
 * one choice through Store and emits Changed. Bind has to run before anything is written, since
 * Store does nothing until preferences_ is set. Two flags steer the writes: applyingStored_ limits
 * what Bind's replay of the stored choices writes back, and showingFitted_ keeps a duration fitted
 * to the audio track out of the stored duration.
 */
#include "ui/choicecontrols.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "convert/frameratetext.h"
#include "platform/standardpaths.h"
#include "settings/preferences.h"
#include "settings/settingsstore.h"
#include "show/choicenames.h"
#include "ui/comboboxaccessible.h"
#include "ui/icons.h"

using namespace Qt::StringLiterals;

namespace ui {

namespace {

QLabel* Caption(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A field's accessible name is the caption of its label, without the colon.
void NameAfter(QWidget* field, QLabel* label) {
    label->setBuddy(field);
    QString name = label->text();
    // Only one trailing colon is dropped, so "Video Output Format:" gives the list the accessible
    // name "Video Output Format".
    if (name.endsWith(u':')) name.chop(1);
    field->setAccessibleName(name);
}

// A picture button without caption is named by its hint.
QToolButton* FolderButton(const QString& name, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(Icon(AppIcon::Folder));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    return button;
}

// Margins are zeroed so the row adds no inset of its own inside the column's layout.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

// The choices settings.ini holds.
ShowChoices StoredChoices(const Preferences& p) {
    // The destination is not read here; Bind reads it on its own so an empty value can fall back
    // to the desktop folder.
    ShowChoices s;
    s.audioPath = p.AudioPath();
    s.durationMs = p.DurationMs();
    s.format = p.Format();
    s.resolution = p.FrameResolution();
    s.encoder = p.Encoder();
    s.fit = p.Fit();
    s.smoothScaling = p.SmoothScaling();
    s.gifQuality = p.Gif();
    s.audioEnd = p.AudioEnding();
    s.transition = p.ImageTransition();
    s.transitionMs = p.TransitionMs();
    s.motion = p.ImageMotion();
    return s;
}

}  // namespace

ChoiceControls::ChoiceControls(QWidget* window) : QObject(window) {
    // Installed before any list is made, because the accessible interface applies only to lists
    // created afterwards.
    NameDropDownListsByTheirLabels();
    CreateColumn(window);
    CreateActions(window);

    // The signals are connected only after both sets of controls exist, so the values set while
    // building them pass through no Edited.
    connect(audioEdit_, &QLineEdit::textChanged, this, [this] { Edited(Choice::Audio); });
    connect(durationSpin_, &QSpinBox::valueChanged, this, [this] { Edited(Choice::Duration); });
    connect(destinationEdit_, &QLineEdit::textChanged, this,
            [this] { Edited(Choice::Destination); });
    connect(formatCombo_, &QComboBox::currentIndexChanged, this,
            [this] { Edited(Choice::Format); });
    connect(resolutionCombo_, &QComboBox::currentIndexChanged, this,
            [this] { Edited(Choice::Resolution); });
    // A group's triggered signal fires for a user pick or for trigger() from Choose, but not for
    // setChecked. So the defaults checked in CreateActions and the items checked by
    // ShowTransitionLength raise nothing.
    const std::pair<QActionGroup*, Choice> groups[] = {{encoders_, Choice::Encoder},
                                                       {fits_, Choice::Fit},
                                                       {audioEnds_, Choice::AudioEnd},
                                                       {transitions_, Choice::Transition},
                                                       {motions_, Choice::Motion}};
    for (const auto& group : groups) {
        const Choice choice = group.second;
        connect(group.first, &QActionGroup::triggered, this, [this, choice] { Edited(choice); });
    }
    // The length is copied from the item's data before Edited runs, because Choices reads
    // transitionMs_ and not the group.
    connect(transitionLengths_, &QActionGroup::triggered, this, [this](QAction* a) {
        transitionMs_ = a->data().toInt();
        Edited(Choice::TransitionLength);
    });
    connect(smoothScaling_, &QAction::triggered, this, [this] { Edited(Choice::SmoothScaling); });
    connect(highQualityGif_, &QAction::triggered, this, [this] { Edited(Choice::GifQuality); });
}

void ChoiceControls::CreateColumn(QWidget* window) {
    column_ = new QWidget(window);
    column_->setObjectName(u"SettingsColumn"_s);

    audioLabel_ = Caption(u"Label3"_s, u"Audio:"_s, column_);
    audioButton_ = FolderButton(u"Button2"_s, u"Locate Audio File"_s, column_);
    audioEdit_ = new QLineEdit(column_);
    audioEdit_->setObjectName(u"EditAudio"_s);
    NameAfter(audioEdit_, audioLabel_);

    QLabel* durationLabel = Caption(u"Label4"_s, u"Image Duration (milliseconds):"_s, column_);
    durationSpin_ = new QSpinBox(column_);
    durationSpin_->setObjectName(u"SpinEdit1"_s);
    // The spin box clamps to 1..kLongestDurationMs, so a stored duration outside that range is
    // shown clamped, and Bind then writes it clamped.
    durationSpin_->setRange(1, kLongestDurationMs);
    durationSpin_->setValue(kDefaultDurationMs);
    NameAfter(durationSpin_, durationLabel);
    // This text is replaced by ShowFrameRate in Bind and on each duration change.
    frameRateLabel_ = Caption(u"Label6"_s, u"25 FPS"_s, column_);
    frameRateLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QLabel* formatLabel = Caption(u"Label1"_s, u"Video Output Format:"_s, column_);
    formatCombo_ = new QComboBox(column_);
    formatCombo_->setObjectName(u"ComboBox1"_s);
    // Each item carries its enum value as data, so Choices and Apply go by value through
    // currentData and findData, not by list position.
    for (const ChoiceWord<VideoFormat>& w : WordsOf<VideoFormat>())
        formatCombo_->addItem(FormatName(w.value), int(w.value));
    formatCombo_->setMaxVisibleItems(12);
    NameAfter(formatCombo_, formatLabel);

    QLabel* resolutionLabel = Caption(u"Label5"_s, u"Video Output Resolution:"_s, column_);
    resolutionCombo_ = new QComboBox(column_);
    resolutionCombo_->setObjectName(u"ComboBox2"_s);
    for (const ChoiceWord<Resolution>& w : WordsOf<Resolution>())
        resolutionCombo_->addItem(ResolutionName(w.value), int(w.value));
    NameAfter(resolutionCombo_, resolutionLabel);

    QLabel* destinationLabel = Caption(u"Label2"_s, u"Destination Directory:"_s, column_);
    destinationButton_ = FolderButton(u"Button3"_s, u"Change Destination Folder"_s, column_);
    destinationEdit_ = new QLineEdit(column_);
    destinationEdit_->setObjectName(u"Edit1"_s);
    NameAfter(destinationEdit_, destinationLabel);

    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(audioLabel_);
    layout->addLayout(Row({audioButton_, audioEdit_}));
    layout->addWidget(durationLabel);
    // The stretch pushes the frame rate label to the right edge, away from the spin box.
    QHBoxLayout* duration = Row({durationSpin_});
    duration->addStretch();
    duration->addWidget(frameRateLabel_);
    layout->addLayout(duration);
    layout->addWidget(formatLabel);
    layout->addWidget(formatCombo_);
    layout->addWidget(resolutionLabel);
    layout->addWidget(resolutionCombo_);
    layout->addWidget(destinationLabel);
    layout->addLayout(Row({destinationButton_, destinationEdit_}));

    // The keyboard walks the column top to bottom.
    QWidget* order[] = {audioButton_,     audioEdit_,         durationSpin_,   formatCombo_,
                        resolutionCombo_, destinationButton_, destinationEdit_};
    // Each call chains one widget to the next: seven widgets, six calls, ending at the destination
    // field that LastField returns.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void ChoiceControls::CreateActions(QWidget* window) {
    const auto action = [window](const QString& name, const QString& text) {
        auto* a = new QAction(text, window);
        a->setObjectName(name);
        return a;
    };
    // A radio item holding the value it stands for.
    const auto choice = [&action](QActionGroup* group, const QString& name, const QString& text,
                                  int value) {
        // The value goes in the item's data, which Checked, Choose and ShowTransitionLength
        // compare against. The group is exclusive by QActionGroup's default, so checking one item
        // unchecks the rest.
        QAction* a = action(name, text);
        a->setCheckable(true);
        a->setData(value);
        group->addAction(a);
        return a;
    };
    // The groups and actions are parented to window, which owns them.
    encoders_ = new QActionGroup(window);
    choice(encoders_, u"Default1"_s, u"Software"_s, int(EncoderChoice::Software));
    choice(encoders_, u"OpenH2641"_s, u"OpenH264"_s, int(EncoderChoice::OpenH264))
        ->setChecked(true);

    fits_ = new QActionGroup(window);
    choice(fits_, u"Stretch1"_s, u"Stretch"_s, int(ImageFit::Stretch))->setChecked(true);
    choice(fits_, u"Fit1"_s, u"Fit"_s, int(ImageFit::Fit));
    choice(fits_, u"Fill1"_s, u"Fill"_s, int(ImageFit::Fill));

    smoothScaling_ = action(u"SmoothScaling1"_s, u"Smooth Scaling"_s);
    smoothScaling_->setCheckable(true);
    highQualityGif_ = action(u"HighQualityGIF1"_s, u"High-Quality GIF"_s);
    highQualityGif_->setCheckable(true);

    audioEnds_ = new QActionGroup(window);
    choice(audioEnds_, u"PlaytotheEnd1"_s, u"Play to the End"_s, int(AudioEnd::PlayToEnd))
        ->setChecked(true);
    choice(audioEnds_, u"EndWiththeImages1"_s, u"End With the Images"_s, int(AudioEnd::WithImages));
    choice(audioEnds_, u"FittheImagestotheTrack1"_s, u"Fit the Images to the Track"_s,
           int(AudioEnd::FitToTrack));

    transitions_ = new QActionGroup(window);
    choice(transitions_, u"TransitionNone1"_s, u"None"_s, int(Transition::None))->setChecked(true);
    choice(transitions_, u"Crossfade1"_s, u"Crossfade"_s, int(Transition::Crossfade));
    choice(transitions_, u"FadeThroughBlack1"_s, u"Fade Through Black"_s,
           int(Transition::FadeThroughBlack));
    choice(transitions_, u"Slide1"_s, u"Slide"_s, int(Transition::Slide));
    choice(transitions_, u"Wipe1"_s, u"Wipe"_s, int(Transition::Wipe));
    // A transition never takes more than half of an image's duration; a
    // longer choice is cut to that when converting.
    transitionLengths_ = new QActionGroup(window);
    // Object names come from the length, so 500 gives "TransitionLength500". Only the item equal
    // to kDefaultTransitionMs starts checked, and none does if no listed length matches it.
    for (const auto& [ms, text] :
         {std::pair{250, u"0.25 Seconds"_s}, std::pair{500, u"0.5 Seconds"_s},
          std::pair{1000, u"1 Second"_s}, std::pair{2000, u"2 Seconds"_s}})
        choice(transitionLengths_, u"TransitionLength%1"_s.arg(ms), text, ms)
            ->setChecked(ms == kDefaultTransitionMs);

    motions_ = new QActionGroup(window);
    choice(motions_, u"MotionNone1"_s, u"None"_s, int(Motion::None))->setChecked(true);
    choice(motions_, u"PanandZoom1"_s, u"Pan and Zoom"_s, int(Motion::PanAndZoom));
}

QWidget* ChoiceControls::LastField() const {
    return destinationEdit_;
}

QAbstractButton* ChoiceControls::AudioButton() const {
    return audioButton_;
}

QAbstractButton* ChoiceControls::DestinationButton() const {
    return destinationButton_;
}

void ChoiceControls::AddToMenu(QMenu* settings) const {
    // Submenus appear in the order added: encoder, image fit, then the two toggles directly in the
    // menu, audio, transition with its lengths after a separator, and motion.
    QMenu* encoder = settings->addMenu(u"Encoder"_s);
    encoder->addActions(encoders_->actions());
    QMenu* fit = settings->addMenu(u"Image Fit"_s);
    fit->setObjectName(u"ImageFit1"_s);
    fit->addActions(fits_->actions());
    settings->addActions({smoothScaling_, highQualityGif_});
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
}

void ChoiceControls::Bind(Preferences& preferences,
                          std::function<void(const QString&)> reportError) {
    // Held by raw pointer, so the preferences must outlive this object; every later change writes
    // through it.
    preferences_ = &preferences;
    reportError_ = std::move(reportError);
    // While this flag is set, Edited writes only the fields' changes. The lists and actions just
    // show the stored value, since writing it would only put back what was read.
    applyingStored_ = true;
    Apply(StoredChoices(preferences));
    SetDestination(preferences.Destination());
    // An empty stored destination falls back to the desktop folder. The destination is a field, so
    // its textChanged reaches Store and the folder is written even while applyingStored_ is set.
    if (destinationEdit_->text().isEmpty()) SetDestination(platform::DesktopFolder());
    applyingStored_ = false;
    ShowFrameRate();
    EnableAudio();
    // Written whatever changed, so these two keys end up holding exactly what the format list and
    // the duration spin now show, for example a clamped duration.
    Store(Choice::Format);
    Store(Choice::Duration);
}

void ChoiceControls::ShowFrameRate() {
    frameRateLabel_->setText(FrameRateText(durationSpin_->value()));
}

// A GIF takes no audio.
void ChoiceControls::EnableAudio() {
    // The format comes from the combo's current data, through Choices.
    const bool audio = !IsGif(Choices().format);
    for (QWidget* w : {static_cast<QWidget*>(audioLabel_), static_cast<QWidget*>(audioButton_),
                       static_cast<QWidget*>(audioEdit_)})
        w->setEnabled(audio);
}

int ChoiceControls::Checked(QActionGroup* group) const {
    // Reads the checked item's data. Each group this is called on has one item checked in
    // CreateActions.
    return group->checkedAction()->data().toInt();
}

ShowChoices ChoiceControls::Choices() const {
    ShowChoices s;
    // Separators become "/", so "C:\music\a.mp3" becomes "C:/music/a.mp3".
    s.audioPath = QDir::fromNativeSeparators(audioEdit_->text());
    s.durationMs = durationSpin_->value();
    s.format = VideoFormat(formatCombo_->currentData().toInt());
    s.resolution = Resolution(resolutionCombo_->currentData().toInt());
    s.encoder = EncoderChoice(Checked(encoders_));
    s.fit = ImageFit(Checked(fits_));
    s.smoothScaling = smoothScaling_->isChecked();
    s.gifQuality = highQualityGif_->isChecked() ? GifQuality::High : GifQuality::Default;
    s.audioEnd = AudioEnd(Checked(audioEnds_));
    s.transition = Transition(Checked(transitions_));
    // Taken from transitionMs_ rather than the group, so a length that no item offers is returned
    // as stored.
    s.transitionMs = transitionMs_;
    s.motion = Motion(Checked(motions_));
    return s;
}

ShowChoices ChoiceControls::ProjectChoices() const {
    ShowChoices choices = Choices();
    // For example, with a stored 4000 and the field showing a fitted share of 2500, a project gets
    // 4000. Without bound preferences, the shown value is kept.
    if (showingFitted_ && preferences_) choices.durationMs = preferences_->DurationMs();
    return choices;
}

QString ChoiceControls::Destination() const {
    return QDir::fromNativeSeparators(destinationEdit_->text());
}

void ChoiceControls::Choose(QActionGroup* group, int value) {
    // Only an unchecked matching item is triggered, so a value already shown raises no Edited and
    // writes nothing. A value that no item holds leaves the group unchanged.
    for (QAction* a : group->actions())
        if (a->data().toInt() == value && !a->isChecked()) a->trigger();
}

void ChoiceControls::Apply(const ShowChoices& choices) {
    // setText emits textChanged only when the text differs, so an unchanged path is not written
    // again.
    audioEdit_->setText(QDir::toNativeSeparators(choices.audioPath));
    // While fitted, the spin shows the track's share and Store would skip the duration. So the
    // duration goes straight to the preferences and returns to the field when ShowFittedDuration
    // gets no value.
    if (showingFitted_) {
        if (preferences_ && preferences_->DurationMs() != choices.durationMs) {
            try {
                preferences_->SetDurationMs(choices.durationMs);
            } catch (const SettingsError& e) {
                if (reportError_) reportError_(QString::fromStdString(e.what()));
            }
        }
    } else {
        durationSpin_->setValue(choices.durationMs);
    }
    // The item is found by its data; a changed index emits currentIndexChanged and so reaches
    // Edited.
    formatCombo_->setCurrentIndex(formatCombo_->findData(int(choices.format)));
    resolutionCombo_->setCurrentIndex(resolutionCombo_->findData(int(choices.resolution)));
    Choose(encoders_, int(choices.encoder));
    Choose(fits_, int(choices.fit));
    Choose(audioEnds_, int(choices.audioEnd));
    Choose(transitions_, int(choices.transition));
    Choose(motions_, int(choices.motion));
    // No item is triggered for the length, so Edited is called by hand to write it and announce
    // it.
    if (choices.transitionMs != transitionMs_) {
        ShowTransitionLength(choices.transitionMs);
        Edited(Choice::TransitionLength);
    }
    // trigger() toggles a checkable action and emits triggered, so it is called only when the
    // state differs.
    if (smoothScaling_->isChecked() != choices.smoothScaling) smoothScaling_->trigger();
    if (highQualityGif_->isChecked() != (choices.gifQuality == GifQuality::High))
        highQualityGif_->trigger();
}

// A length that no item offers is kept and used as it is.
void ChoiceControls::ShowTransitionLength(int ms) {
    transitionMs_ = ms;
    // setChecked emits no triggered, so showing a length writes nothing by itself.
    for (QAction* a : transitionLengths_->actions()) a->setChecked(a->data().toInt() == ms);
}

// The path fields show paths as the system writes them; settings.ini keeps
// what they show, the show and projects get "/".
void ChoiceControls::SetAudioPath(const QString& path) {
    audioEdit_->setText(QDir::toNativeSeparators(path));
}

void ChoiceControls::SetDestination(const QString& folder) {
    destinationEdit_->setText(QDir::toNativeSeparators(folder));
}

void ChoiceControls::ShowFittedDuration(std::optional<int> sharedMs) {
    if (sharedMs) {
        showingFitted_ = true;
        // Read-only keeps the share visible with its tooltip while blocking edits.
        durationSpin_->setReadOnly(true);
        durationSpin_->setToolTip(u"Fitted to the audio track"_s);
        SetShownDuration(*sharedMs);
    } else if (showingFitted_) {
        showingFitted_ = false;
        durationSpin_->setReadOnly(false);
        durationSpin_->setToolTip({});
        if (preferences_) SetShownDuration(preferences_->DurationMs());
    }
}

// A duration shown but not chosen, so not written.
void ChoiceControls::SetShownDuration(int ms) {
    // An equal value returns early, so Changed is not emitted without a change.
    if (durationSpin_->value() == ms) return;
    {
        // The blocker, scoped to this block, keeps valueChanged from reaching Edited, so the shown
        // value is never stored. The frame rate text and Changed are then done by hand.
        const QSignalBlocker quiet(durationSpin_);
        durationSpin_->setValue(ms);
    }
    ShowFrameRate();
    emit Changed();
}

// While the stored choices are shown at start, only the fields write theirs
// back, and only when the value differs from what the field showed.
void ChoiceControls::Edited(Choice choice) {
    if (choice == Choice::Duration) ShowFrameRate();
    if (choice == Choice::Format) EnableAudio();
    const bool field =
        choice == Choice::Audio || choice == Choice::Duration || choice == Choice::Destination;
    // During Bind, a stored format replayed through the list writes nothing, while a stored audio
    // path that differs from the empty field is written. After Bind, every choice is written.
    if (!applyingStored_ || field) Store(choice);
    // Changed is emitted even when nothing is written, so listeners see every shown change.
    emit Changed();
}

// The one binding to the preferences: each choice written to its key.
void ChoiceControls::Store(Choice choice) {
    // Before Bind there is nothing to write to.
    if (!preferences_) return;
    // The snapshot is taken once. Audio and Destination store the field text instead, with native
    // separators as shown.
    const ShowChoices s = Choices();
    try {
        switch (choice) {
            case Choice::Audio:
                preferences_->SetAudioPath(audioEdit_->text());
                break;
            case Choice::Duration:
                // The share fitted to the track is shown, not chosen.
                if (!showingFitted_) preferences_->SetDurationMs(s.durationMs);
                break;
            case Choice::Format:
                preferences_->SetFormat(s.format);
                break;
            case Choice::Resolution:
                preferences_->SetResolution(s.resolution);
                break;
            case Choice::Encoder:
                preferences_->SetEncoder(s.encoder);
                break;
            case Choice::Destination:
                preferences_->SetDestination(destinationEdit_->text());
                break;
            case Choice::Fit:
                preferences_->SetFit(s.fit);
                break;
            case Choice::SmoothScaling:
                preferences_->SetSmoothScaling(s.smoothScaling);
                break;
            case Choice::GifQuality:
                preferences_->SetGif(s.gifQuality);
                break;
            case Choice::AudioEnd:
                preferences_->SetAudioEnding(s.audioEnd);
                break;
            case Choice::Transition:
                preferences_->SetImageTransition(s.transition);
                break;
            case Choice::TransitionLength:
                preferences_->SetTransitionMs(s.transitionMs);
                break;
            case Choice::Motion:
                preferences_->SetImageMotion(s.motion);
                break;
        }
    } catch (const SettingsError& e) {
        // Only SettingsError is caught. Its text goes to the callback given to Bind, if any, and
        // the control keeps showing its value.
        if (reportError_) reportError_(QString::fromStdString(e.what()));
    }
}

}  // namespace ui
