// The main window under the offscreen platform: start-up and the settings it
// writes, the commands, the pickers (answered through the dialog seam) and
// keyboard access.
#include "ui/mainwindow.h"

#include <gtest/gtest.h>

#include <array>

#include <optional>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "about/identity.h"
#include "platform/standardpaths.h"
#include "support/qtprint.h"
#include "support/scopedenv.h"
#include "support/testpaths.h"
#include "ui/desktopopen.h"
#include "ui/filedialogs.h"
#include "ui/imagelistpanel.h"
#include "ui/imagelistview.h"
#include "ui/messagebox.h"
#include "ui/onlinehelp.h"
#include "ui/windowconversionhost.h"

using namespace Qt::StringLiterals;

namespace {

// Prefixed to every settings file the tests write or expect, so a comparison of whole files also
// checks that these leading bytes are there.
const QByteArray kBom = "\xEF\xBB\xBF";

// Each test gets its own temporary root holding the settings folder, the app data folder, the
// thumbnail cache and any pictures or sounds it makes. Every message box is answered automatically
// and recorded, so no test blocks on a dialog.
class AppFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything below derives paths from the root, so an invalid temporary folder stops the
        // test before any window is built.
        ASSERT_TRUE(root_.isValid());
        // Open's default settings folder is this subfolder; it must exist before the first window
        // tries to write its settings file there.
        ASSERT_TRUE(QDir(root_.path()).mkdir(u"settings"_s));
        // Thumbnails go to a cache of the test's own.
        cacheHomeSetting_.emplace("XDG_CACHE_HOME", root_.filePath(u"cache"_s).toUtf8());
        // Installed before any window is opened, so boxes shown while a window is being built are
        // caught too. Each box is stored as "title|text", then answered No when it offers No, and
        // Ok otherwise. This lets the reset confirmation be declined and plain notices be
        // dismissed.
        ui::SetMessageBoxHook([this](QMessageBox& box) {
            boxes_ << box.windowTitle() + u'|' + box.text();
            box.button(box.buttons().contains(box.button(QMessageBox::No)) ? QMessageBox::No
                                                                           : QMessageBox::Ok)
                ->click();
        });
    }
    // The hooks are reset so that a lambda capturing one test's locals or fixture is not called
    // after that test has ended. The environment override is dropped last.
    void TearDown() override {
        ui::SetMessageBoxHook({});
        ui::SetFileDialogHook({});
        cacheHomeSetting_.reset();
    }

    // The file the window reads and writes when Open is given no folder of its own.
    QString SettingsFile() const { return root_.filePath(u"settings/settings.ini"_s); }
    // Replaces the whole file with the leading bytes, a [Settings] header and the given lines.
    // Cases therefore supply only key lines, and they may add further sections such as [Options]
    // after them.
    void WriteSettings(const QByteArray& lines) {
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kBom + "[Settings]\r\n" + lines);
    }
    // Yields an empty array when the file can't be opened, for example after a reset deleted it,
    // so byte comparisons fail cleanly.
    QByteArray SettingsBytes() const {
        QFile file(SettingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each call builds a fresh window from the same settings file, so destroying one window and
    // opening another stands for a restart of the program. The identity is fixed, and the program
    // path points at a harmless executable.
    std::unique_ptr<MainWindow> Open(const QString& settingsFolder = {}) {
        MainWindowContext context;
        context.identity = {u"ZELPRAM"_s, u"Imagoreel"_s, u"2.6"_s, u"ZELPRAM - Imagoreel"_s};
        // The trailing slash is part of the folder string the window receives.
        context.settingsFolder =
            settingsFolder.isEmpty() ? root_.filePath(u"settings/"_s) : settingsFolder;
        context.places.appDataFolder = root_.filePath(u"appdata"_s);
        context.places.programFolder = testsupport::BinDir();
        context.programPath = u"/bin/true"_s;
        return std::make_unique<MainWindow>(std::move(context));
    }

    // Looks a child up by object name and records a non-fatal failure naming the object when it is
    // missing. In that case it returns null.
    template <typename T>
    static T* Find(const MainWindow& form, const char* name) {
        T* child = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // The file a first start writes, before anything is chosen.
    static QByteArray FirstStartBytes() {
        // Exact bytes of a first start. The destination is the desktop, the format is MP4 and the
        // duration is 1000 ms, in that order, and a blank line ends the section. Option tests
        // append "[Options]..." to this.
        return kBom + "[Settings]\r\nDestination=" + platform::DesktopFolder().toUtf8() +
               "\r\nFormat=MP4\r\nDuration=1000\r\n\r\n";
    }

    // Root of every path the fixture hands out; it is removed with the fixture.
    QTemporaryDir root_;
    std::optional<testsupport::ScopedEnv> cacheHomeSetting_;
    // One "title|text" entry for each message box shown, in the order the boxes appeared.
    QStringList boxes_;
};

// The options a conversion gets, for comparing in one go.
std::tuple<ImageFit, bool, GifQuality, AudioEnd> Options(const ConversionSettings& s) {
    // Packs the four options into a tuple so that one EXPECT_EQ compares them all and prints them
    // all on mismatch.
    return {s.fit, s.smoothScaling, s.gifQuality, s.audioEnd};
}

TEST_F(AppFormTest, FirstStartWritesDestinationFormatAndDurationInThatOrder) {
    // The German locale is set only while the window is built and is restored before the checks.
    // The label text is therefore fixed at construction, with a decimal comma: 1000 ms gives 1
    // frame a second, shown as "1,00 FPS".
    QLocale::setDefault(QLocale(QLocale::German));
    auto form = Open();
    QLocale::setDefault(QLocale::system());

    // A first start writes the file at once, before the user chooses anything.
    EXPECT_EQ(SettingsBytes(), FirstStartBytes());
    EXPECT_EQ(form->windowTitle(), u"ZELPRAM - Imagoreel"_s);
    EXPECT_EQ(Find<QLabel>(*form, "Label6")->text(), u"1,00 FPS"_s);
    EXPECT_TRUE(Find<QLineEdit>(*form, "EditAudio")->isEnabled());
    EXPECT_TRUE(Find<QAction>(*form, "OpenH2641")->isChecked());
    QAction* updates = Find<QAction>(*form, "UpdateNotifications1");
    EXPECT_TRUE(updates->isChecked());
    // Checked yet disabled: the user can't switch this item off.
    EXPECT_FALSE(updates->isEnabled());
    // Must be running with a one-second interval right after construction, without any call from
    // the test.
    QTimer* timer = Find<QTimer>(*form, "TimerChecker");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    // A clean first start shows no box; on failure the recorded boxes are printed one per line.
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
}

// One stored-settings case: the key lines written before the start, the checks on the window it
// opens, and a line the file must hold after the start has rewritten it.
struct StoredCase {
    const char* name;
    QByteArray file;
    std::function<void(MainWindow&)> shows;
    // Shows that the start writes the file back, either normalised or unchanged.
    QByteArray written;  // a line the file holds after the start
};

// Makes gtest print the case's name instead of a dump of its bytes and callback.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

// The same fixture, run once for each StoredCase.
class StoredSettingsTest : public AppFormTest, public ::testing::WithParamInterface<StoredCase> {};

// The settings file is written before the window exists, so the window only sees these values
// through its own start-up reading.
TEST_P(StoredSettingsTest, AreShownAsTheStartUpRulesSay) {
    WriteSettings(GetParam().file);
    auto form = Open();
    GetParam().shows(*form);
    EXPECT_TRUE(SettingsBytes().contains(GetParam().written)) << SettingsBytes().toStdString();
}

// The test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSettingsTest,
    ::testing::Values(
        StoredCase{"GifInLowerCaseShowsMp4", "Format=gif\r\n",
                   [](MainWindow& f) {
                       // The match is case-sensitive here: "gif" is not taken as GIF. MP4 is
                       // shown, audio stays usable, and the file is rewritten with "Format=MP4".
                       EXPECT_EQ(f.findChild<QComboBox*>(u"ComboBox1"_s)->currentText(), u"MP4");
                       EXPECT_TRUE(f.findChild<QLineEdit*>(u"EditAudio"_s)->isEnabled());
                   },
                   "Format=MP4\r\n"},
        StoredCase{"GifGreysTheAudioControlsFromTheStart",
                   "Format=GIF\r\nAudio=/music/song.mp3\r\n",
                   [](MainWindow& f) {
                       // The three audio controls are greyed from the start, while the stored
                       // audio path stays in the file.
                       EXPECT_FALSE(f.findChild<QLabel*>(u"Label3"_s)->isEnabled());
                       EXPECT_FALSE(f.findChild<QToolButton*>(u"Button2"_s)->isEnabled());
                       EXPECT_FALSE(f.findChild<QLineEdit*>(u"EditAudio"_s)->isEnabled());
                   },
                   "Audio=/music/song.mp3\r\n"},
        StoredCase{"DurationZeroShowsOne", "Duration=0\r\n",
                   [](MainWindow& f) {
                       // A zero duration is raised to 1 ms, and the label shows 1000 / 1 =
                       // "1000.00 FPS". The raised value is also what gets written back.
                       EXPECT_EQ(f.findChild<QSpinBox*>(u"SpinEdit1"_s)->value(), 1);
                       EXPECT_EQ(f.findChild<QLabel*>(u"Label6"_s)->text(), u"1000.00 FPS");
                   },
                   "Duration=1\r\n"},
        StoredCase{
            "DurationNotANumberShowsTheDefault", "Duration=abc\r\n",
            [](MainWindow& f) { EXPECT_EQ(f.findChild<QSpinBox*>(u"SpinEdit1"_s)->value(), 1000); },
            "Duration=1000\r\n"},
        StoredCase{"UnknownResolutionShowsTheFirstAndKeepsTheFilesValue",
                   "Resolution=800 x 600\r\n",
                   [](MainWindow& f) {
                       // The combo falls back to its first entry, but the file keeps the stored
                       // text untouched.
                       EXPECT_EQ(f.findChild<QComboBox*>(u"ComboBox2"_s)->currentIndex(), 0);
                   },
                   "Resolution=800 x 600\r\n"},
        StoredCase{"KnownResolutionIsSelected", "Resolution=3840 x 2160 (4K)\r\n",
                   [](MainWindow& f) {
                       // A listed resolution selects its own entry, which is index 5 here.
                       EXPECT_EQ(f.findChild<QComboBox*>(u"ComboBox2"_s)->currentIndex(), 5);
                   },
                   "Resolution=3840 x 2160 (4K)\r\n"},
        StoredCase{"EncoderInLowerCaseChecksSoftware", "Encoder=openh264\r\n",
                   [](MainWindow& f) {
                       // Lower case still selects the software encoder, and the file keeps the
                       // value as it was spelled.
                       EXPECT_TRUE(f.findChild<QAction*>(u"Default1"_s)->isChecked());
                       EXPECT_FALSE(f.findChild<QAction*>(u"OpenH2641"_s)->isChecked());
                   },
                   "Encoder=openh264\r\n"},
        StoredCase{"EmptyDestinationBecomesTheDesktop", "Audio=\r\nDestination=\r\n",
                   [](MainWindow& f) {
                       // Only the destination is replaced by the desktop folder; the empty audio
                       // line stays empty.
                       EXPECT_EQ(f.findChild<QLineEdit*>(u"EditAudio"_s)->text(), QString());
                   },
                   "Destination=" + platform::DesktopFolder().toUtf8() + "\r\n"},
        // Options match without regard to case; a value the program doesn't
        // know shows the default and stays in the file.
        StoredCase{"OptionsInAnyCaseAndUnknownValues",
                   "Format=MP4\r\n[Options]\r\nImageFit=Zoom\r\nSmoothScaling=yes\r\n"
                   "GifQuality=HIGH\r\nAudioEnd=images\r\nThumbnails=2\r\n",
                   [](MainWindow& f) {
                       // In [Options], "Zoom" is unknown and falls back to Stretch. "yes" is not
                       // read as true, "HIGH" matches High regardless of case, and "images"
                       // matches WithImages. Thumbnails=2 leaves thumbnails off. The expected line
                       // shows that the unknown values stay in the file.
                       EXPECT_EQ(Options(f.GatherSettings()),
                                 std::tuple(ImageFit::Stretch, false, GifQuality::High,
                                            AudioEnd::WithImages));
                       EXPECT_TRUE(f.findChild<QAction*>(u"Stretch1"_s)->isChecked());
                       EXPECT_TRUE(f.findChild<QAction*>(u"EndWiththeImages1"_s)->isChecked());
                       EXPECT_FALSE(f.findChild<QAction*>(u"ShowThumbnails1"_s)->isChecked());
                       EXPECT_FALSE(f.ListPanel()->ThumbnailsShown());
                   },
                   "[Options]\r\nImageFit=Zoom\r\nSmoothScaling=yes\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The audio path must survive a detour through GIF, and each format change is written at once.
TEST_F(AppFormTest, GifGreysTheAudioControlsAndKeepsThePath) {
    auto form = Open();
    auto* format = Find<QComboBox>(*form, "ComboBox1");
    auto* audio = Find<QLineEdit>(*form, "EditAudio");
    audio->setText(u"/music/a song.mp3"_s);
    format->setCurrentText(u"GIF"_s);
    // The casts give the initializer list a single element type.
    for (QWidget* w :
         {static_cast<QWidget*>(Find<QLabel>(*form, "Label3")),
          static_cast<QWidget*>(Find<QToolButton>(*form, "Button2")), static_cast<QWidget*>(audio)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(SettingsBytes().contains("Format=GIF\r\n"));
    format->setCurrentText(u"MKV"_s);
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_EQ(audio->text(), u"/music/a song.mp3"_s);
    EXPECT_TRUE(SettingsBytes().contains("Format=MKV\r\n"));
    EXPECT_TRUE(SettingsBytes().contains("Audio=/music/a song.mp3\r\n"));
}

// The inner scope destroys the first window before the second opens, so the second sees only what
// was written to disk.
TEST_F(AppFormTest, EveryChangeIsWrittenAtOnceAndSoftwareSurvivesARestart) {
    {
        auto form = Open();
        Find<QAction>(*form, "Default1")->trigger();
        Find<QSpinBox>(*form, "SpinEdit1")->setValue(7);
        // Pins the label's exact text for a 7 ms duration.
        EXPECT_EQ(Find<QLabel>(*form, "Label6")->text(), u"142.90 FPS"_s);
        Find<QComboBox>(*form, "ComboBox2")->setCurrentIndex(2);
        Find<QLineEdit>(*form, "Edit1")->setText(u"/videos/out"_s);
        const QByteArray file = SettingsBytes();
        // All four changes are in the file while the first window is still open; nothing waits for
        // the window to close.
        for (const char* line :
             {"Encoder=Software\r\n", "Duration=7\r\n", "Resolution=1920 x 1080 (Full HD)\r\n",
              "Destination=/videos/out\r\n"})
            EXPECT_TRUE(file.contains(line)) << line;
    }
    auto again = Open();
    EXPECT_TRUE(Find<QAction>(*again, "Default1")->isChecked());
    EXPECT_FALSE(Find<QAction>(*again, "OpenH2641")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(*again, "SpinEdit1")->value(), 7);
    EXPECT_EQ(Find<QComboBox>(*again, "ComboBox2")->currentIndex(), 2);
    EXPECT_EQ(Find<QLineEdit>(*again, "Edit1")->text(), u"/videos/out"_s);
}

// One option menu item and what choosing it must produce.
struct OptionCase {
    const char* item;  // the menu item chosen
    // The single key line that the [Options] section holds after this one choice.
    QByteArray line;   // what the options section then holds
    std::tuple<ImageFit, bool, GifQuality, AudioEnd> options;
    // Whether the image list then shows thumbnails.
    bool thumbnails;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.item;
}

// The same fixture, run once for each OptionCase.
class OptionChoiceTest : public AppFormTest, public ::testing::WithParamInterface<OptionCase> {};

// Each choice is written at once, after the basic keys, and is what the next
// start shows and a conversion gets.
TEST_P(OptionChoiceTest, IsWrittenAfterTheBasicKeysAndSurvivesARestart) {
    const OptionCase& c = GetParam();
    const char* item = c.item;
    {
        auto form = Open();
        Find<QAction>(*form, item)->trigger();
        // An option chosen on top of a first start adds an [Options] section after the basic keys,
        // holding just this line and ending with a blank line. A choice equal to the default, such
        // as Stretch1, still writes its line.
        EXPECT_EQ(SettingsBytes(), FirstStartBytes() + "[Options]\r\n" + c.line + "\r\n\r\n");
        EXPECT_EQ(Options(form->GatherSettings()), c.options);
        EXPECT_EQ(form->ListPanel()->ThumbnailsShown(), c.thumbnails);
    }
    // A restart must check the same menu item and give the conversion the same options.
    auto again = Open();
    EXPECT_TRUE(Find<QAction>(*again, item)->isChecked());
    EXPECT_EQ(Options(again->GatherSettings()), c.options);
    EXPECT_EQ(again->ListPanel()->ThumbnailsShown(), c.thumbnails);
    // The basic keys keep their place when one is chosen later.
    Find<QComboBox>(*again, "ComboBox2")->setCurrentIndex(1);
    // A basic key set after options exist goes into [Settings], right after Duration and ahead of
    // the blank line and [Options]. It is not appended at the end of the file.
    EXPECT_TRUE(SettingsBytes().contains(
        "Duration=1000\r\nResolution=" +
        Find<QComboBox>(*again, "ComboBox2")->currentText().toUtf8() + "\r\n\r\n[Options]\r\n"))
        << SettingsBytes().toStdString();
}

// The options a first start gives a conversion. Stretch1 and PlaytotheEnd1 are expected to leave
// them unchanged.
constexpr auto kDefaults =
    std::tuple(ImageFit::Stretch, false, GifQuality::Default, AudioEnd::PlayToEnd);

// The test names are the menu items' object names.
INSTANTIATE_TEST_SUITE_P(
    Items, OptionChoiceTest,
    ::testing::Values(
        OptionCase{"Stretch1", "ImageFit=Stretch", kDefaults, false},
        OptionCase{"Fit1", "ImageFit=Fit",
                   std::tuple(ImageFit::Fit, false, GifQuality::Default, AudioEnd::PlayToEnd),
                   false},
        OptionCase{"Fill1", "ImageFit=Fill",
                   std::tuple(ImageFit::Fill, false, GifQuality::Default, AudioEnd::PlayToEnd),
                   false},
        OptionCase{"SmoothScaling1", "SmoothScaling=1",
                   std::tuple(ImageFit::Stretch, true, GifQuality::Default, AudioEnd::PlayToEnd),
                   false},
        OptionCase{"HighQualityGIF1", "GifQuality=High",
                   std::tuple(ImageFit::Stretch, false, GifQuality::High, AudioEnd::PlayToEnd),
                   false},
        OptionCase{"PlaytotheEnd1", "AudioEnd=Audio", kDefaults, false},
        OptionCase{"EndWiththeImages1", "AudioEnd=Images",
                   std::tuple(ImageFit::Stretch, false, GifQuality::Default, AudioEnd::WithImages),
                   false},
        OptionCase{"ShowThumbnails1", "Thumbnails=1", kDefaults, true}),
    [](const auto& info) { return std::string(info.param.item); });

// Each key keeps the position of its first choice, and later choices overwrite it in place.
// Thumbnails, switched on and then off, is therefore first and reads 0; Fill then Fit leaves
// ImageFit=Fit second. Switching SmoothScaling and HighQualityGIF on and off again writes 0 and
// Default instead of removing the lines.
TEST_F(AppFormTest, OptionsAreWrittenInTheOrderChosenAndOffIsWrittenToo) {
    auto form = Open();
    for (const char* item :
         {"ShowThumbnails1", "Fill1", "SmoothScaling1", "HighQualityGIF1", "EndWiththeImages1",
          "Fit1", "SmoothScaling1", "HighQualityGIF1", "ShowThumbnails1"})
        Find<QAction>(*form, item)->trigger();
    EXPECT_EQ(SettingsBytes(), FirstStartBytes() +
                                   "[Options]\r\nThumbnails=0\r\nImageFit=Fit\r\n"
                                   "SmoothScaling=0\r\nGifQuality=Default\r\nAudioEnd=Images\r\n"
                                   "\r\n");
    EXPECT_EQ(Options(form->GatherSettings()),
              std::tuple(ImageFit::Fit, false, GifQuality::Default, AudioEnd::WithImages));
    EXPECT_FALSE(form->ListPanel()->ThumbnailsShown());
    // Fit and Fill are exclusive, so choosing Fit unchecks Fill.
    EXPECT_FALSE(Find<QAction>(*form, "Fill1")->isChecked());
}

// The menu is found by its text, ampersand included, rather than by object name.
TEST_F(AppFormTest, SettingsMenuHoldsTheOptionsBetweenEncoderAndReset) {
    auto form = Open();
    QMenu* settings = nullptr;
    for (QAction* a : form->menuBar()->actions())
        if (a->text() == u"&Settings"_s) settings = a->menu();
    ASSERT_NE(settings, nullptr);
    QStringList items;
    for (QAction* a : settings->actions()) items << a->text();
    // The empty entry is the separator, whose text is empty.
    EXPECT_EQ(items, (QStringList{u"Encoder"_s,
                                  u"Image Fit"_s,
                                  u"Smooth Scaling"_s,
                                  u"High-Quality GIF"_s,
                                  u"Audio"_s,
                                  u"Transition"_s,
                                  u"Motion"_s,
                                  u"Show Thumbnails"_s,
                                  {},
                                  u"Reset to Defaults..."_s}));
    // Lists a submenu's item texts, marking each checked item with " *", so the expected lists
    // show the choices a first start has checked.
    const auto texts = [](QMenu* menu) {
        QStringList t;
        for (QAction* a : menu->actions()) t << a->text() + (a->isChecked() ? u" *"_s : u""_s);
        return t;
    };
    EXPECT_EQ(texts(settings->actions()[1]->menu()),
              (QStringList{u"Stretch *"_s, u"Fit"_s, u"Fill"_s}));
    EXPECT_EQ(texts(settings->actions()[4]->menu()),
              (QStringList{u"Play to the End *"_s, u"End With the Images"_s,
                           u"Fit the Images to the Track"_s}));
    // The transition kinds and lengths share one menu with a separator between them, and each
    // group has its own checked item: None and 0.5 Seconds.
    EXPECT_EQ(texts(settings->actions()[5]->menu()), (QStringList{u"None *"_s,
                                                                  u"Crossfade"_s,
                                                                  u"Fade Through Black"_s,
                                                                  u"Slide"_s,
                                                                  u"Wipe"_s,
                                                                  {},
                                                                  u"0.25 Seconds"_s,
                                                                  u"0.5 Seconds *"_s,
                                                                  u"1 Second"_s,
                                                                  u"2 Seconds"_s}));
    EXPECT_EQ(texts(settings->actions()[6]->menu()), (QStringList{u"None *"_s, u"Pan and Zoom"_s}));
    // Smooth Scaling, High-Quality GIF and Show Thumbnails are plain checkable items, all off at
    // first start.
    for (int i : {2, 3, 7}) {
        EXPECT_TRUE(settings->actions()[i]->isCheckable());
        EXPECT_FALSE(settings->actions()[i]->isChecked());
    }
}

// The show's choices: each is written at once, reaches the conversion and is
// checked again at the next start; defaults render nothing.
TEST_F(AppFormTest, TransitionAndMotionChoicesAreKeptAndReachTheConversion) {
    {
        auto form = Open();
        // Defaults: no transition, 500 ms length and no motion.
        const ConversionSettings defaults = form->GatherSettings();
        EXPECT_EQ(defaults.transition, Transition::None);
        EXPECT_EQ(defaults.transitionMs, 500);
        EXPECT_EQ(defaults.motion, Motion::None);
        for (const char* item : {"FadeThroughBlack1", "TransitionLength1000", "PanandZoom1"})
            Find<QAction>(*form, item)->trigger();
        // The stored values use their own short names, FadeBlack and PanZoom, rather than the menu
        // texts, and are written in the order chosen.
        EXPECT_EQ(SettingsBytes(), FirstStartBytes() +
                                       "[Options]\r\nTransition=FadeBlack\r\nTransitionMs=1000\r\n"
                                       "Motion=PanZoom\r\n\r\n");
        const ConversionSettings chosen = form->GatherSettings();
        EXPECT_EQ(chosen.transition, Transition::FadeThroughBlack);
        EXPECT_EQ(chosen.transitionMs, 1000);
        EXPECT_EQ(chosen.motion, Motion::PanAndZoom);
    }
    auto again = Open();
    for (const char* item : {"FadeThroughBlack1", "TransitionLength1000", "PanandZoom1"})
        EXPECT_TRUE(Find<QAction>(*again, item)->isChecked()) << item;
    // The length items are exclusive, so the restored 1000 unchecks the default 500.
    EXPECT_FALSE(Find<QAction>(*again, "TransitionLength500")->isChecked());
    EXPECT_EQ(again->GatherSettings().transitionMs, 1000);
}

// The settings folder lies where nothing can be created. The window must still be built and remain
// usable.
TEST_F(AppFormTest, AFailedWriteShowsItsReasonAndTheWindowGoesOn) {
    // A folder in which nobody, not even root, can create the file.
    auto form = Open(u"/proc/imagoreel-settings/"_s);
    // The failed first write is reported in a box titled with the program name and naming the
    // file.
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.first().startsWith(u"Imagoreel|"_s)) << boxes_.first().toStdString();
    EXPECT_TRUE(boxes_.first().contains(u"settings.ini"_s)) << boxes_.first().toStdString();
    boxes_.clear();
    // Each later change tries the write again and reports it again, which gives exactly one more
    // box. The label still updates: 1000 / 40 = 25.
    Find<QSpinBox>(*form, "SpinEdit1")->setValue(40);
    EXPECT_EQ(boxes_.size(), 1);
    EXPECT_EQ(Find<QLabel>(*form, "Label6")->text(), u"25.00 FPS"_s);
}

// A settings file that can't be read is left as it is: one box says so once
// the window is up, and changes made meanwhile don't replace the file.
TEST_F(AppFormTest, AnUnreadableSettingsFileIsLeftAloneWithOneNotice) {
    // A folder where the file should be can't be read as a file, not even by root.
    ASSERT_TRUE(QDir(root_.path()).mkpath(u"settings/settings.ini/inside"_s));
    // A folder stands where the file should be. The notice comes after construction, so the test
    // waits up to five seconds for it.
    auto form = Open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes_.isEmpty(); }, 5000));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().contains(u"left as it is"_s)) << boxes_.first().toStdString();
    Find<QSpinBox>(*form, "SpinEdit1")->setValue(40);
    // Lets any queued notice or write run before the boxes are counted again.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes_.size(), 1);
    // The folder and its content must survive; the change above did not replace them with a file.
    EXPECT_TRUE(QFileInfo::exists(root_.filePath(u"settings/settings.ini/inside"_s)));
}

TEST_F(AppFormTest, ResetAsksFirstAndYesDeletesTheSettings) {
    auto form = Open();
    ASSERT_TRUE(QFile::exists(SettingsFile()));
    // Answered No by the fixture's hook, so the file must still exist afterwards.
    form->ResetToDefaults();  // the hook answers No
    EXPECT_EQ(boxes_, QStringList{u"Confirmation|Restart Application?"_s});
    EXPECT_TRUE(QFile::exists(SettingsFile()));

    QStringList captions;
    // Collects every button caption and answers Yes this time.
    ui::SetMessageBoxHook([&](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons()) captions << b->text();
        box.button(QMessageBox::Yes)->click();
    });
    form->ResetToDefaults();
    // Sorted so the check doesn't depend on the order in which the buttons are listed.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{u"No"_s, u"Yes"_s}));
    EXPECT_FALSE(QFile::exists(SettingsFile()));
    // The ending instance writes nothing more.
    Find<QSpinBox>(*form, "SpinEdit1")->setValue(50);
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

TEST_F(AppFormTest, AudioAndDestinationPickers) {
    auto form = Open();
    QFileDialog* seen = nullptr;
    QStringList filters;
    QString suffix, title, accept;
    QFileDialog::FileMode mode{};
    // Captured by reference, so each reassignment below changes what the next picker returns;
    // nullopt stands for a cancelled dialog.
    std::optional<QStringList> answer = QStringList{u"/music/tone.wav"_s};
    // Records what the window set on the dialog and returns the prepared answer instead of showing
    // it.
    ui::SetFileDialogHook([&](QFileDialog& d) {
        seen = &d;
        filters = d.nameFilters();
        suffix = d.defaultSuffix();
        title = d.windowTitle();
        accept = d.labelText(QFileDialog::Accept);
        mode = d.fileMode();
        return answer;
    });

    form->ChooseAudioFile();
    ASSERT_NE(seen, nullptr);
    // The audio picker offers one filter and mp3 as default suffix, and only accepts an existing
    // file.
    EXPECT_EQ(filters, QStringList{u"Audio Files (*.mp3 *.wav)"_s});
    EXPECT_EQ(suffix, u"mp3"_s);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(Find<QLineEdit>(*form, "EditAudio")->text(), u"/music/tone.wav"_s);
    EXPECT_TRUE(SettingsBytes().contains("Audio=/music/tone.wav\r\n"));

    // The same hook now answers the folder picker.
    answer = QStringList{u"/videos/new"_s};
    form->ChooseDestination();
    EXPECT_EQ(title, u"Select folder:"_s);
    EXPECT_EQ(accept, u"Select"_s);
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(Find<QLineEdit>(*form, "Edit1")->text(), u"/videos/new"_s);
    // The chosen destination also becomes the folder later pickers start from.
    EXPECT_EQ(form->LastFolder(), u"/videos/new"_s);

    // A cancelled picker and a blank folder name change nothing.
    answer = std::nullopt;
    form->ChooseDestination();
    form->ChooseAudioFile();
    // A name of spaces only counts as blank and is ignored.
    form->UseDestinationFolder(u"   "_s);
    EXPECT_EQ(Find<QLineEdit>(*form, "Edit1")->text(), u"/videos/new"_s);
    EXPECT_EQ(Find<QLineEdit>(*form, "EditAudio")->text(), u"/music/tone.wav"_s);
    EXPECT_EQ(form->LastFolder(), u"/videos/new"_s);
}

// Fitted to the track, the duration field shows, read-only, the time each
// image without its own gets from the measured track, and follows the list,
// and the status bar the show's length, the track's; the stored duration
// stays and comes back when the images are no longer fitted.
TEST_F(AppFormTest, FittedToTheTrackTheDurationFieldShowsEachImagesShare) {
    const QString tone = root_.filePath(u"tone.wav"_s);
    // Needs ffmpeg on the path; it writes a 3-second sine tone as a WAV file.
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s,
                                              u"-i"_s, u"sine=duration=3"_s, tone}),
              0);
    QStringList images;
    for (int i = 0; i < 3; ++i) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        images << root_.filePath(u"pic %1.png"_s.arg(i));
        ASSERT_TRUE(image.save(images.last()));
    }
    auto form = Open();
    ImageListPanel* panel = form->ListPanel();
    panel->AddFiles(images);
    // Files are added in the background, so the test waits up to 30 s for all three entries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Entries().Count() == 3; }, 30000));
    auto* duration = Find<QSpinBox>(*form, "SpinEdit1");
    // The stored duration, which fitting must leave in the file.
    duration->setValue(1500);
    EXPECT_EQ(Find<QLabel>(*form, "CountPanel")->text(), u"3 files"_s);
    Find<QLineEdit>(*form, "EditAudio")->setText(tone);
    Find<QAction>(*form, "FittheImagestotheTrack1")->trigger();

    // Fitting measures the track asynchronously: 3000 ms over 3 images gives 1000 ms each, shown
    // read-only.
    ASSERT_TRUE(QTest::qWaitFor([&] { return duration->value() == 1000; }, 30000));
    EXPECT_TRUE(duration->isReadOnly());
    EXPECT_EQ(form->GatherSettings().audioEnd, AudioEnd::FitToTrack);
    EXPECT_EQ(Find<QLabel>(*form, "CountPanel")->text(), u"3 files, 0:03"_s);
    // One image keeps 2 s of its own; the other two share the last second.
    panel->ListView()->selectRow(0);
    panel->SetDurationOfSelected(2000);
    EXPECT_EQ(duration->value(), 500);
    EXPECT_EQ(Find<QLabel>(*form, "CountPanel")->text(), u"3 files, 0:03"_s);
    // The displayed share is never written back; the file keeps 1500 and records the fitting as
    // "Fit".
    EXPECT_TRUE(SettingsBytes().contains("Duration=1500\r\n")) << SettingsBytes().toStdString();
    EXPECT_TRUE(SettingsBytes().contains("AudioEnd=Fit\r\n"));

    // Back to playing to the end: the stored 1500 returns and is editable. The length is 2000 +
    // 1500 + 1500 = 5000 ms, shown as 0:05.
    Find<QAction>(*form, "PlaytotheEnd1")->trigger();
    EXPECT_EQ(duration->value(), 1500);
    EXPECT_FALSE(duration->isReadOnly());
    EXPECT_EQ(Find<QLabel>(*form, "CountPanel")->text(), u"3 files, 0:05"_s);
}

TEST_F(AppFormTest, AddFilesAndAddFoldersFillTheListInTheDialogsOrder) {
    QStringList folders;
    // The folders are made in the order b, a, c and returned in that order, so a sorted list would
    // show up as a failure.
    for (const QString& name : {u"b"_s, u"a"_s, u"c"_s}) {
        ASSERT_TRUE(QDir(root_.path()).mkdir(name));
        folders << root_.filePath(name);
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QDir(folders.last()).filePath(u"pic.png"_s)));
    }
    auto form = Open();
    QStringList filters;
    QString start;
    std::optional<QStringList> answer = folders;
    ui::SetFileDialogHook([&](QFileDialog& d) {
        filters = d.nameFilters();
        start = d.directory().absolutePath();
        return answer;
    });

    form->AddFolders();
    // The first folder chosen becomes the start for the next picker.
    EXPECT_EQ(form->LastFolder(), folders.first());
    const ImageListPanel* panel = form->ListPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->IsAdding() && panel->Entries().Count() == 3; },
                                30000));
    ASSERT_EQ(panel->Entries().Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->Entries().At(i).path, QDir(folders[i]).filePath(u"pic.png"_s));

    // The next folder picker starts where the last one ended.
    answer = std::nullopt;
    // The start folder is recorded even though this picker is cancelled.
    form->AddFolders();
    EXPECT_EQ(start, folders.first());

    answer = QStringList{QDir(folders[2]).filePath(u"pic.png"_s)};
    // Adding a file goes through the menu action, which opens the picker with image filters and a
    // fallback for all files.
    form->findChild<QAction*>(u"AddFile1"_s)->trigger();
    EXPECT_EQ(filters, (QStringList{u"Image Files (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff)"_s,
                                    u"All Files (*)"_s}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->IsAdding() && panel->Entries().Count() == 4; },
                                30000));
    EXPECT_EQ(panel->Entries().Count(), 4);
    EXPECT_EQ(Find<QLabel>(*form, "CountPanel")->text(), u"4 files"_s);
}

// Checks accessible names, the Tab order, and that every toolbar command is reachable from a menu
// and that menus have mnemonics.
TEST_F(AppFormTest, EveryControlIsNamedAndEveryCommandReachableByKeyboard) {
    auto form = Open();
    form->show();
    const char* controls[] = {"Button2",   "EditAudio", "SpinEdit1", "ComboBox1",
                              "ComboBox2", "Button3",   "Edit1",     "Button1"};
    const QStringList names = {u"Locate Audio File"_s,
                               u"Audio"_s,
                               u"Image Duration (milliseconds)"_s,
                               u"Video Output Format"_s,
                               u"Video Output Resolution"_s,
                               u"Change Destination Folder"_s,
                               u"Destination Directory"_s,
                               u"Convert"_s};
    for (size_t i = 0; i < std::size(controls); ++i) {
        QWidget* w = Find<QWidget>(*form, controls[i]);
        EXPECT_EQ(w->accessibleName(), names[int(i)]) << controls[i];
        // As read over the accessibility bus: the two lists too, whose
        // current item is their value, not their name.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), names[int(i)]) << controls[i];
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Find<QWidget>(*form, "ComboBox1"))
                  ->text(QAccessible::Value),
              u"MP4"_s);
    for (const char* button :
         {"ToolButton1", "ToolButton2", "ToolButton4", "ToolButton5", "ToolButton6"}) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(Find<QWidget>(*form, button));
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << button;
    }

    // Tab reaches every control: the list and its buttons, the settings
    // column top to bottom, Convert, the toolbar, and round to the list.
    QApplication::setActiveWindow(form.get());
    Find<QWidget>(*form, "ListView1")->setFocus();
    QStringList order;
    // Tabs at most 40 times and stops when the first widget comes round again, so a focus loop
    // that never returns can't hang the test.
    for (int steps = 0; steps < 40; ++steps) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // A field's inner editor stands for it.
        while (focused->objectName().isEmpty() && focused->parentWidget())
            focused = focused->parentWidget();
        if (!order.isEmpty() && focused->objectName() == order.first()) break;
        order << focused->objectName();
        // The key goes to the widget that really has focus, not to the named ancestor recorded.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{u"ListView1"_s, u"ButtonUp"_s, u"ButtonDown"_s, u"ButtonTop"_s,
                                  u"ButtonBottom"_s, u"Button2"_s, u"EditAudio"_s, u"SpinEdit1"_s,
                                  u"ComboBox1"_s, u"ComboBox2"_s, u"Button3"_s, u"Edit1"_s,
                                  u"Button1"_s, u"ToolButton1"_s, u"ToolButton2"_s,
                                  u"ToolButton4"_s, u"ToolButton5"_s, u"ToolButton6"_s}));

    // Every toolbar command is also a menu item; the menus open from the keyboard.
    QList<QAction*> inMenus;
    // Gathers the actions of every menu below the menu bar, submenus included.
    for (QMenu* menu : form->menuBar()->findChildren<QMenu*>()) inMenus << menu->actions();
    for (QAction* a : Find<QToolBar>(*form, "ToolBar1")->actions())
        if (!a->isSeparator()) {
            EXPECT_TRUE(inMenus.contains(a)) << a->text().toStdString();
        }
    // Each top-level menu has a mnemonic, so the keyboard can open it.
    for (QAction* a : form->menuBar()->actions()) EXPECT_TRUE(a->text().startsWith(u'&'));
    EXPECT_EQ(Find<QAction>(*form, "Help2")->shortcut(), QKeySequence(Qt::Key_F1));
}

// Where the window opens: the geometry it had when it last closed, kept in
// [Options] with the other additions; the original size, centred, at the
// first start and when the stored place is off every screen (a monitor that
// is gone) or unreadable.
TEST_F(AppFormTest, OpensWhereItLastClosedOrCentredWhenThatIsOffEveryScreen) {
    // The first-start geometry is the reference that every unusable stored value must fall back
    // to.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect firstStart;
    {
        auto form = Open();
        form->show();
        firstStart = form->geometry();
        // Centred on the available area to within 8 pixels of Manhattan distance.
        EXPECT_EQ(firstStart.width(), 478);
        EXPECT_LE((form->frameGeometry().center() - screen.center()).manhattanLength(), 8);
        form->setGeometry(screen.x() + 40, screen.y() + 30, 700, 520);
        // Closing writes the geometry into [Options] as x,y,width,height.
        ASSERT_TRUE(form->close());
    }
    EXPECT_TRUE(SettingsBytes().contains(
        u"[Options]\r\nWindowGeometry=%1,%2,700,520\r\n"_s.arg(screen.x() + 40)
            .arg(screen.y() + 30)
            .toUtf8()))
        << SettingsBytes().toStdString();
    {
        auto form = Open();
        form->show();
        EXPECT_EQ(form->geometry(), QRect(screen.x() + 40, screen.y() + 30, 700, 520));
    }
    // Positions where the window would be wholly or almost wholly off the screen: to the right of
    // it, 690 of its 700 pixels past the left edge, or starting 10 pixels above the bottom. An
    // unparsable value is also tried.
    const QString offScreen[] = {
        u"%1,%2,700,520"_s.arg(screen.right() + 100).arg(screen.y()),   // right of it
        u"%1,%2,700,520"_s.arg(screen.x() - 690).arg(screen.y() + 30),  // 10 pixels on it
        u"%1,%2,700,520"_s.arg(screen.x()).arg(screen.bottom() - 10),   // below it
        u"wide"_s,
    };
    for (const QString& stored : offScreen) {
        SCOPED_TRACE(stored.toStdString());
        WriteSettings("[Options]\r\nWindowGeometry=" + stored.toUtf8() + "\r\n");
        auto form = Open();
        form->show();
        // Each value falls back to the first-start geometry, centred and at original size.
        EXPECT_EQ(form->geometry(), firstStart);
    }
}

// The file names take the width the window gives the list: the size
// columns keep theirs, and a wider window widens only the names.
TEST_F(AppFormTest, AWiderWindowWidensTheFileNames) {
    auto form = Open();
    form->show();
    QTableView* list = form->findChild<QTableView*>(u"ListView1"_s);
    ASSERT_NE(list, nullptr);
    const QHeaderView* header = list->horizontalHeader();
    // Events are processed before reading, so the header has applied the latest resize.
    const auto widths = [&] {
        QCoreApplication::processEvents();
        return std::array{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)};
    };
    const auto before = widths();
    // Together the columns fill the viewport exactly.
    EXPECT_EQ(before[0] + before[1] + before[2], list->viewport()->width());
    form->resize(form->width() + 300, form->height() + 100);
    const auto after = widths();
    // All 300 extra pixels go to the name column; the other two keep their widths.
    EXPECT_EQ(after[0], before[0] + 300);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_GT(list->height(), 100);
}

TEST(MemoConversionLog, AddsLinesAfterOutputThatDidNotEndWithABreak) {
    QPlainTextEdit memo;
    MemoConversionLog log(&memo);
    log.AddLine(u"ffmpeg -i x"_s);
    // The text ends without a break, so the next AddLine must first start a new line. The expected
    // text shows the carriage return as a line break.
    log.AppendText(u"frame=1\rframe=2"_s);  // the pane shows a carriage return as a break
    log.AddLine(u"Processing completed successfully."_s);
    // An empty AddLine adds a blank line.
    log.AddLine({});
    EXPECT_EQ(memo.toPlainText(),
              u"ffmpeg -i x\nframe=1\nframe=2\nProcessing completed successfully.\n\n"_s);
    // After Clear, the next line starts at the top with no leading break.
    log.Clear();
    log.AddLine(u"next"_s);
    EXPECT_EQ(memo.toPlainText(), u"next\n"_s);
}

}  // namespace

namespace {

// The window that a command opened modally, closed again once it is up; its
// caption, or empty when none came.
QString CaptionOfModalWindowOpenedBy(const std::function<void()>& command) {
    // The zero-delay timer is queued before the command, so it fires inside the modal event loop
    // the command starts. It reads the active modal widget's title and closes it, which lets the
    // command return. An empty caption means no modal widget was active when the timer ran.
    QString caption;
    QTimer::singleShot(0, [&caption] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            caption = modal->windowTitle();
            modal->close();
        }
    });
    command();
    return caption;
}

}  // namespace

TEST_F(AppFormTest, HelpCommandsOpenTheHelpPageTheAboutBoxAndTheFeedbackWindow) {
    // The identity is set first; the About box and the feedback window are expected to show the
    // name it sets.
    about::InitAppIdentity(QCoreApplication::applicationFilePath());
    auto form = Open();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QList<QUrl> opened;
    // Records URLs instead of handing them to the desktop.
    ui::SetDesktopOpenHook([&opened](const QUrl& url) { opened << url; });
    // F1 pressed in a field still reaches the Help2 shortcut; together with the trigger below it
    // gives two openings of the help page.
    QTest::keyClick(form->findChild<QLineEdit*>(u"Edit1"_s), Qt::Key_F1);
    Find<QAction>(*form, "Help2")->trigger();
    ui::SetDesktopOpenHook({});
    EXPECT_EQ(opened, (QList<QUrl>{ui::OnlineHelpPage(), ui::OnlineHelpPage()}));

    EXPECT_EQ(CaptionOfModalWindowOpenedBy([&] { Find<QAction>(*form, "About1")->trigger(); }),
              u"About Imagoreel"_s);
    EXPECT_EQ(
        CaptionOfModalWindowOpenedBy([&] { Find<QAction>(*form, "SendFeedback1")->trigger(); }),
        u"Imagoreel feedback"_s);
}
