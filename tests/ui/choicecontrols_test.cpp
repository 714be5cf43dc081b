// The main window's choices through their controls: each way a user changes
// one is told once, read back as the show's choice and written at once.
#include "ui/choicecontrols.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

#include "settings/preferences.h"
#include "settings/settingsstore.h"

using namespace Qt::StringLiterals;

namespace {

// One user edit: the change made on the window, a check on the choices read back afterwards, and
// the line the file must then hold.
struct EditCase {
    const char* name;
    std::function<void(QWidget&)> edit;
    std::function<bool(const ShowChoices&)> shows;
    const char* written;  // the line settings.ini holds afterwards
};

// Lets the test framework print a case by its name.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

template <typename T>
T* Find(QWidget& window, const char* name) {
    // A missing name fails the test with that name, and the null is returned.
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class ChoiceEdits : public ::testing::TestWithParam<EditCase> {};

// Each case starts in a new, empty folder with its own store and preferences, so the file holds
// only what this one edit wrote.
TEST_P(ChoiceEdits, AreToldOnceReadBackAndWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"settings.ini"_s);
    SettingsStore store(file);
    Preferences preferences(store);
    QWidget window;
    ui::ChoiceControls controls(&window);
    QStringList errors;
    // Bind ties the controls to the preferences. Any error text is collected, and none is
    // expected.
    controls.Bind(preferences, [&](const QString& text) { errors << text; });
    // The spy starts before the edit, so only signals the edit causes are counted.
    QSignalSpy changed(&controls, &ui::ChoiceControls::Changed);

    GetParam().edit(window);

    // Exactly one Changed: one user change is told once, however many control signals it sets off.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(GetParam().shows(controls.Choices()));
    // The file is read straight after the edit, with no save called, so the write must already
    // have happened.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The expected text ends in CRLF, so a longer value with the same start does not match.
    EXPECT_TRUE(written.readAll().contains(GetParam().written));
    EXPECT_TRUE(errors.isEmpty());
}

// Written values are not always the enum names. WithImages is stored as "Images", FadeThroughBlack
// as "FadeBlack", PanAndZoom as "PanZoom" and smooth scaling as 1. Index 6 of the resolution list
// must be Custom.
INSTANTIATE_TEST_SUITE_P(
    Controls, ChoiceEdits,
    ::testing::Values(
        EditCase{"AudioField",
                 [](QWidget& w) { Find<QLineEdit>(w, "EditAudio")->setText(u"/m/a.mp3"_s); },
                 [](const ShowChoices& c) { return c.audioPath == u"/m/a.mp3"_s; },
                 "Audio=/m/a.mp3\r\n"},
        EditCase{"DurationField",
                 [](QWidget& w) { Find<QSpinBox>(w, "SpinEdit1")->setValue(2500); },
                 [](const ShowChoices& c) { return c.durationMs == 2500; }, "Duration=2500\r\n"},
        EditCase{"FormatList",
                 [](QWidget& w) { Find<QComboBox>(w, "ComboBox1")->setCurrentText(u"GIF"_s); },
                 [](const ShowChoices& c) { return c.format == VideoFormat::Gif; },
                 "Format=GIF\r\n"},
        EditCase{"ResolutionList",
                 [](QWidget& w) { Find<QComboBox>(w, "ComboBox2")->setCurrentIndex(6); },
                 [](const ShowChoices& c) { return c.resolution == Resolution::Custom; },
                 "Resolution=Custom\r\n"},
        EditCase{"EncoderItem", [](QWidget& w) { Find<QAction>(w, "Default1")->trigger(); },
                 [](const ShowChoices& c) { return c.encoder == EncoderChoice::Software; },
                 "Encoder=Software\r\n"},
        EditCase{"FitItem", [](QWidget& w) { Find<QAction>(w, "Fill1")->trigger(); },
                 [](const ShowChoices& c) { return c.fit == ImageFit::Fill; }, "ImageFit=Fill\r\n"},
        EditCase{"SmoothScalingToggle",
                 [](QWidget& w) { Find<QAction>(w, "SmoothScaling1")->trigger(); },
                 [](const ShowChoices& c) { return c.smoothScaling; }, "SmoothScaling=1\r\n"},
        EditCase{"GifQualityToggle",
                 [](QWidget& w) { Find<QAction>(w, "HighQualityGIF1")->trigger(); },
                 [](const ShowChoices& c) { return c.gifQuality == GifQuality::High; },
                 "GifQuality=High\r\n"},
        EditCase{"AudioEndItem",
                 [](QWidget& w) { Find<QAction>(w, "EndWiththeImages1")->trigger(); },
                 [](const ShowChoices& c) { return c.audioEnd == AudioEnd::WithImages; },
                 "AudioEnd=Images\r\n"},
        EditCase{"TransitionItem",
                 [](QWidget& w) { Find<QAction>(w, "FadeThroughBlack1")->trigger(); },
                 [](const ShowChoices& c) { return c.transition == Transition::FadeThroughBlack; },
                 "Transition=FadeBlack\r\n"},
        EditCase{"TransitionLengthItem",
                 [](QWidget& w) { Find<QAction>(w, "TransitionLength2000")->trigger(); },
                 [](const ShowChoices& c) { return c.transitionMs == 2000; },
                 "TransitionMs=2000\r\n"},
        EditCase{"MotionItem", [](QWidget& w) { Find<QAction>(w, "PanandZoom1")->trigger(); },
                 [](const ShowChoices& c) { return c.motion == Motion::PanAndZoom; },
                 "Motion=PanZoom\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
