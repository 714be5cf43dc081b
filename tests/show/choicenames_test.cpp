#include "show/choicenames.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// Every value is written as a word of its own that reads back as it, in both
// spellings; the file words read in any letter case, the settings words too
// unless the case is asked to matter.
template <typename T>
void ExpectRoundTrips() {
    std::set<QString> settingsWords;
    std::set<QString> fileWords;
    for (const ChoiceWord<T>& w : WordsOf<T>()) {
        EXPECT_TRUE(settingsWords.insert(SettingsWord(w.value)).second)
            << w.settings.toString().toStdString();
        EXPECT_TRUE(fileWords.insert(FileWord(w.value)).second) << w.file.toString().toStdString();
        EXPECT_EQ(FromSettingsWord<T>(SettingsWord(w.value)), w.value);
        EXPECT_EQ(FromSettingsWord<T>(SettingsWord(w.value).toLower()), w.value);
        EXPECT_EQ(FromSettingsWord<T>(SettingsWord(w.value), Qt::CaseSensitive), w.value);
        EXPECT_EQ(FromFileWord<T>(FileWord(w.value).toUpper()), w.value);
    }
    EXPECT_EQ(FromSettingsWord<T>(u"no such word"), std::nullopt);
    EXPECT_EQ(FromFileWord<T>(u""), std::nullopt);
}

TEST(ChoiceNames, EveryValueReadsBackAsItself) {
    ExpectRoundTrips<VideoFormat>();
    ExpectRoundTrips<Resolution>();
    ExpectRoundTrips<EncoderChoice>();
    ExpectRoundTrips<ImageFit>();
    ExpectRoundTrips<GifQuality>();
    ExpectRoundTrips<AudioEnd>();
    ExpectRoundTrips<Transition>();
    ExpectRoundTrips<Motion>();
}

// The words settings.ini and project files already hold: changing one would
// lose the user's choice.
TEST(ChoiceNames, StoredWordsStayAsFilesHoldThem) {
    const auto words = [](auto value) { return SettingsWord(value) + u'|' + FileWord(value); };
    EXPECT_EQ(words(VideoFormat::Mp4), u"MP4|MP4"_s);
    EXPECT_EQ(words(VideoFormat::Gif), u"GIF|GIF"_s);
    EXPECT_EQ(words(Resolution::FullHd), u"1920 x 1080 (Full HD)|1920 x 1080 (Full HD)"_s);
    EXPECT_EQ(words(Resolution::Custom), u"Custom|Custom"_s);
    EXPECT_EQ(words(EncoderChoice::OpenH264), u"OpenH264|openh264"_s);
    EXPECT_EQ(words(EncoderChoice::Software), u"Software|software"_s);
    EXPECT_EQ(words(ImageFit::Fill), u"Fill|fill"_s);
    EXPECT_EQ(words(GifQuality::High), u"High|high"_s);
    EXPECT_EQ(words(AudioEnd::PlayToEnd), u"Audio|audio"_s);
    EXPECT_EQ(words(AudioEnd::FitToTrack), u"Fit|fit"_s);
    EXPECT_EQ(words(Transition::FadeThroughBlack), u"FadeBlack|fade-black"_s);
    EXPECT_EQ(words(Motion::PanAndZoom), u"PanZoom|pan-zoom"_s);
    EXPECT_EQ(FormatExtension(VideoFormat::Webm), u"webm"_s);
    // A project keeps the frame size by its place in the window's list.
    EXPECT_EQ(ResolutionIndex(Resolution::Sd), 0);
    EXPECT_EQ(ResolutionIndex(Resolution::Custom), 6);
    EXPECT_EQ(ResolutionAt(4), Resolution::TwoK);
    EXPECT_EQ(ResolutionAt(7), std::nullopt);
    EXPECT_EQ(ResolutionAt(-1), std::nullopt);
}

}  // namespace
