// The typed preferences: how each stored value reads, odd ones included, and
// the exact bytes each setter leaves in settings.ini.
#include "settings/preferences.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/settingsstore.h"

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh temporary folder, and settings.ini inside it does not exist until a test
// or a setter writes it.
class PreferencesTest : public ::testing::Test {
protected:
    QString Path() const { return dir_.filePath(u"settings.ini"_s); }

    // Preferences over a store opened from the given file text.
    SettingsStore StoreWith(const QByteArray& text) const {
        // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
        // that return void; a failed open still lets the test go on to its own checks.
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing here makes sure the bytes are on disk before SettingsStore::Open reads the same
        // path.
        file.close();
        return SettingsStore::Open(Path());
    }

    // A missing file reads as an empty array, so a check for absence has to use QFile::exists
    // instead.
    QByteArray FileBytes() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(PreferencesTest, AnEmptyFileReadsAsTheDefaults) {
    // The store is built on a path that has no file yet, so every getter below falls back to its
    // default.
    SettingsStore store(Path());
    const Preferences p(store);
    EXPECT_EQ(p.AudioPath(), QString());
    EXPECT_EQ(p.DurationMs(), 1000);
    EXPECT_EQ(p.Encoder(), EncoderChoice::OpenH264);
    EXPECT_EQ(p.Destination(), QString());
    EXPECT_EQ(p.Format(), VideoFormat::Mp4);
    EXPECT_EQ(p.FrameResolution(), Resolution::Sd);
    EXPECT_EQ(p.Fit(), ImageFit::Stretch);
    EXPECT_FALSE(p.SmoothScaling());
    EXPECT_EQ(p.Gif(), GifQuality::Default);
    EXPECT_EQ(p.AudioEnding(), AudioEnd::PlayToEnd);
    EXPECT_FALSE(p.Thumbnails());
    EXPECT_EQ(p.WindowGeometry(), std::nullopt);
    EXPECT_EQ(p.ImageTransition(), Transition::None);
    EXPECT_EQ(p.TransitionMs(), 500);
    EXPECT_EQ(p.ImageMotion(), Motion::None);
}

// The show's options: words in any case, unknown words and lengths that are
// no positive number as the defaults, and each setter's word read back.
TEST_F(PreferencesTest, ShowOptionsReadTheirWordsAndOddValuesAsTheDefaults) {
    // Each case gives the file's lines and what the three show options read as. In the second
    // case, TransitionMs=0 is no positive number and reads as 500, and the unknown word Zoom reads
    // as Motion::None. In the fourth, "soon" reads as 500, while Wipe is still read.
    const struct {
        const char* lines;
        Transition transition;
        int transitionMs;
        Motion motion;
    } cases[] = {
        {"[Options]\r\nTransition=crossfade\r\nTransitionMs=750\r\nMotion=PANZOOM\r\n",
         Transition::Crossfade, 750, Motion::PanAndZoom},
        {"[Options]\r\nTransition=FadeBlack\r\nTransitionMs=0\r\nMotion=Zoom\r\n",
         Transition::FadeThroughBlack, 500, Motion::None},
        {"[Options]\r\nTransition=Dissolve\r\nTransitionMs=-5\r\n", Transition::None, 500,
         Motion::None},
        {"[Options]\r\nTransition=Wipe\r\nTransitionMs=soon\r\n", Transition::Wipe, 500,
         Motion::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        SettingsStore store = StoreWith(c.lines);
        const Preferences p(store);
        EXPECT_EQ(p.ImageTransition(), c.transition);
        EXPECT_EQ(p.TransitionMs(), c.transitionMs);
        EXPECT_EQ(p.ImageMotion(), c.motion);
    }

    // The same folder is reused. Its file was last written by the final case above, but the
    // setters below overwrite the keys they touch.
    SettingsStore store(Path());
    Preferences p(store);
    for (const Transition t : {Transition::Crossfade, Transition::FadeThroughBlack,
                               Transition::Slide, Transition::Wipe, Transition::None}) {
        p.SetImageTransition(t);
        // A new Preferences over the store reads back each value, which shows the setter changed
        // the store and not only this object.
        EXPECT_EQ(Preferences(store).ImageTransition(), t);
    }
    p.SetTransitionMs(1200);
    p.SetImageMotion(Motion::PanAndZoom);
    // The loop ends with Transition::None, so None is the word left in the file.
    // Motion::PanAndZoom is written as PanZoom, though PANZOOM also reads back as it.
    EXPECT_TRUE(
        FileBytes().contains("[Options]\r\nTransition=None\r\nTransitionMs=1200\r\n"
                             "Motion=PanZoom\r\n"));
}

// Each case: the file's [Settings] and [Options] lines, and what they read as.
struct OddValue {
    const char* lines;
    int durationMs;
    EncoderChoice encoder;
    VideoFormat format;
    Resolution resolution;
    ImageFit fit;
    bool smooth;
    GifQuality gif;
    AudioEnd audioEnd;
    bool thumbnails;
};

TEST_F(PreferencesTest, OddStoredValuesReadAsTheProgramAlwaysReadThem) {
    // In the fourth case, Duration=0x10 is read as hexadecimal and gives 16. The lowercase
    // openh264 is not the exact name, so it gives the software encoder. The lowercase gif and the
    // unlisted 800 x 600 fall back to Mp4 and Sd. In the fifth case, 12abc is no whole number and
    // gives 1000, and WEBM and the full 4K label match exactly.
    const OddValue cases[] = {
        // Words of the options match without regard to case; the names of the
        // format and the frame size only in their own.
        {"[Settings]\r\nFormat=GIF\r\nResolution=custom\r\n"
         "[Options]\r\nImageFit=fill\r\nSmoothScaling=1\r\nGifQuality=HIGH\r\n"
         "AudioEnd=images\r\nThumbnails=1\r\n",
         1000, EncoderChoice::OpenH264, VideoFormat::Gif, Resolution::Sd, ImageFit::Fill, true,
         GifQuality::High, AudioEnd::WithImages, true},
        {"[Settings]\r\nFormat=\r\nResolution=Custom\r\n[Options]\r\nAudioEnd=fit\r\n", 1000,
         EncoderChoice::OpenH264, VideoFormat::Mp4, Resolution::Custom, ImageFit::Stretch, false,
         GifQuality::Default, AudioEnd::FitToTrack, false},
        // Unknown words (misspelled, from a later version) read as the defaults.
        {"[Options]\r\nImageFit=Zoom\r\nSmoothScaling=yes\r\nGifQuality=Best\r\n"
         "AudioEnd=Loop\r\nThumbnails=on\r\n",
         1000, EncoderChoice::OpenH264, VideoFormat::Mp4, Resolution::Sd, ImageFit::Stretch, false,
         GifQuality::Default, AudioEnd::PlayToEnd, false},
        // The encoder's name must match exactly; any other is the software one.
        {"[Settings]\r\nEncoder=openh264\r\nDuration=0x10\r\nFormat=gif\r\n"
         "Resolution=800 x 600\r\n",
         16, EncoderChoice::Software, VideoFormat::Mp4, Resolution::Sd, ImageFit::Stretch, false,
         GifQuality::Default, AudioEnd::PlayToEnd, false},
        {"[Settings]\r\nEncoder=OpenH264\r\nDuration=12abc\r\nFormat=WEBM\r\n"
         "Resolution=3840 x 2160 (4K)\r\n[Options]\r\nImageFit=Fit\r\n",
         1000, EncoderChoice::OpenH264, VideoFormat::Webm, Resolution::FourK, ImageFit::Fit, false,
         GifQuality::Default, AudioEnd::PlayToEnd, false},
    };
    // A fresh store is opened from each case's text, so no value carries over from one case to the
    // next.
    for (const OddValue& c : cases) {
        SCOPED_TRACE(c.lines);
        SettingsStore store = StoreWith(c.lines);
        const Preferences p(store);
        EXPECT_EQ(p.DurationMs(), c.durationMs);
        EXPECT_EQ(p.Encoder(), c.encoder);
        EXPECT_EQ(p.Format(), c.format);
        EXPECT_EQ(p.FrameResolution(), c.resolution);
        EXPECT_EQ(p.Fit(), c.fit);
        EXPECT_EQ(p.SmoothScaling(), c.smooth);
        EXPECT_EQ(p.Gif(), c.gif);
        EXPECT_EQ(p.AudioEnding(), c.audioEnd);
        EXPECT_EQ(p.Thumbnails(), c.thumbnails);
    }
}

// Starting with no file, every setter below adds its key to the store and writes the file at once.
TEST_F(PreferencesTest, EverySetterWritesItsKeyAndTheFileAtOnce) {
    SettingsStore store(Path());
    Preferences p(store);
    p.SetAudioPath(u"/music/a b.mp3"_s);
    p.SetDurationMs(250);
    p.SetEncoder(EncoderChoice::Software);
    p.SetDestination(u"/home/ünï/Videos"_s);
    p.SetFormat(VideoFormat::Gif);
    p.SetResolution(Resolution::Hd);
    p.SetFit(ImageFit::Fill);
    p.SetSmoothScaling(true);
    p.SetGif(GifQuality::High);
    p.SetAudioEnding(AudioEnd::WithImages);
    p.SetThumbnails(false);
    p.SetWindowGeometry(QRect(-20, 35, 640, 500));
    // The expected file starts with a UTF-8 byte order mark. Lines end in CRLF, and a blank line
    // follows each section. The ü and ï in Destination appear as the UTF-8 byte pairs C3 BC and C3
    // AF.
    EXPECT_EQ(FileBytes(), QByteArray("\xEF\xBB\xBF[Settings]\r\n"
                                      "Audio=/music/a b.mp3\r\n"
                                      "Duration=250\r\n"
                                      "Encoder=Software\r\n"
                                      "Destination=/home/\xC3\xBCn\xC3\xAF/Videos\r\n"
                                      "Format=GIF\r\n"
                                      "Resolution=1280 x 720 (HD)\r\n"
                                      "\r\n"
                                      "[Options]\r\n"
                                      "ImageFit=Fill\r\n"
                                      "SmoothScaling=1\r\n"
                                      "GifQuality=High\r\n"
                                      "AudioEnd=Images\r\n"
                                      "Thumbnails=0\r\n"
                                      "WindowGeometry=-20,35,640,500\r\n"
                                      "\r\n"));
    // And they read back as written.
    const Preferences again(store);
    // A second Preferences over the same store reads the enum words back into the same values that
    // were set.
    EXPECT_EQ(again.Encoder(), EncoderChoice::Software);
    EXPECT_EQ(again.Fit(), ImageFit::Fill);
    EXPECT_EQ(again.AudioEnding(), AudioEnd::WithImages);
    EXPECT_EQ(again.Gif(), GifQuality::High);
    EXPECT_EQ(again.WindowGeometry(), QRect(-20, 35, 640, 500));

    // Setting the defaults still writes their own words rather than dropping the keys.
    // AudioEnd::PlayToEnd is stored as Audio, against Images for WithImages.
    p.SetFit(ImageFit::Stretch);
    p.SetEncoder(EncoderChoice::OpenH264);
    p.SetAudioEnding(AudioEnd::PlayToEnd);
    p.SetGif(GifQuality::Default);
    EXPECT_TRUE(FileBytes().contains("ImageFit=Stretch\r\n"));
    EXPECT_TRUE(FileBytes().contains("Encoder=OpenH264\r\n"));
    EXPECT_TRUE(FileBytes().contains("AudioEnd=Audio\r\n"));
    EXPECT_TRUE(FileBytes().contains("GifQuality=Default\r\n"));
}

// A line break cannot be held in one line of the file.
TEST_F(PreferencesTest, AValueTheFileCannotHoldIsRefusedAndNothingIsWritten) {
    SettingsStore store(Path());
    Preferences p(store);
    // The setter throws SettingsError instead of writing.
    EXPECT_THROW(p.SetDestination(u"a\nb"_s), SettingsError);
    // Afterwards the file has still not been created, and the stored destination stays empty.
    EXPECT_FALSE(QFile::exists(Path()));
    EXPECT_EQ(p.Destination(), QString());
}

// A stored window geometry reads as a rectangle only when it is four whole
// numbers with a positive size; anything else is no geometry at all.
TEST_F(PreferencesTest, AStoredWindowGeometryReadsOnlyWhenItIsARectangle) {
    // Spaces around the numbers are allowed, and a negative x is kept. Three or five numbers, a
    // zero width, a negative height, words, a fraction or an empty value all give no geometry.
    const std::pair<const char*, std::optional<QRect>> cases[] = {
        {"100,80,478,500", QRect(100, 80, 478, 500)},
        {" -1920 , 0 , 800 , 600 ", QRect(-1920, 0, 800, 600)},
        {"100,80,478", std::nullopt},
        {"100,80,478,500,1", std::nullopt},
        {"100,80,0,500", std::nullopt},
        {"100,80,478,-5", std::nullopt},
        {"a,b,c,d", std::nullopt},
        {"100,80,478.5,500", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, geometry] : cases) {
        SCOPED_TRACE(text);
        // The value is placed alone under [Options] and ends with CRLF, like the lines a setter
        // writes.
        SettingsStore store = StoreWith(QByteArray("[Options]\r\nWindowGeometry=") + text + "\r\n");
        EXPECT_EQ(Preferences(store).WindowGeometry(), geometry);
    }
}

}  // namespace
