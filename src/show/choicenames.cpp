/*
 * Holds the word tables for each show choice and hands them to the header's templates by defining
 * WordsOf for each choice type. SettingsWord, FileWord, FromSettingsWord and FromFileWord all scan
 * these tables, so a table's entry order is the order they search, and its first entry is what a
 * value missing from the table is written as. FormatName and ResolutionName are the settings
 * words. The order of kResolutions is also the index a project keeps.
 */
#include "show/choicenames.h"

namespace {

// Settings and file words are the same upper-case name here, which FormatExtension lower-cases:
// Webm gives "WEBM", then "webm".
constexpr ChoiceWord<VideoFormat> kFormats[] = {
    {VideoFormat::Mp4, u"MP4", u"MP4"},    {VideoFormat::Webm, u"WEBM", u"WEBM"},
    {VideoFormat::Mkv, u"MKV", u"MKV"},    {VideoFormat::Flv, u"FLV", u"FLV"},
    {VideoFormat::Mov, u"MOV", u"MOV"},    {VideoFormat::Avi, u"AVI", u"AVI"},
    {VideoFormat::Mpeg, u"MPEG", u"MPEG"}, {VideoFormat::Wmv, u"WMV", u"WMV"},
    {VideoFormat::Gif, u"GIF", u"GIF"}};
// A project stores a frame size by its place in this table, so inserting or reordering entries
// changes what saved indexes mean: Hd is 1 and Custom is 6.
constexpr ChoiceWord<Resolution> kResolutions[] = {
    {Resolution::Sd, u"640 x 480 (SD)", u"640 x 480 (SD)"},
    {Resolution::Hd, u"1280 x 720 (HD)", u"1280 x 720 (HD)"},
    {Resolution::FullHd, u"1920 x 1080 (Full HD)", u"1920 x 1080 (Full HD)"},
    {Resolution::Qhd, u"2560 x 1440 (QHD)", u"2560 x 1440 (QHD)"},
    {Resolution::TwoK, u"2048 x 1080 (2K)", u"2048 x 1080 (2K)"},
    {Resolution::FourK, u"3840 x 2160 (4K)", u"3840 x 2160 (4K)"},
    {Resolution::Custom, u"Custom", u"Custom"}};
constexpr ChoiceWord<EncoderChoice> kEncoders[] = {
    {EncoderChoice::OpenH264, u"OpenH264", u"openh264"},
    {EncoderChoice::Software, u"Software", u"software"}};
constexpr ChoiceWord<ImageFit> kFits[] = {{ImageFit::Stretch, u"Stretch", u"stretch"},
                                          {ImageFit::Fit, u"Fit", u"fit"},
                                          {ImageFit::Fill, u"Fill", u"fill"}};
constexpr ChoiceWord<GifQuality> kGifQualities[] = {{GifQuality::Default, u"Default", u"default"},
                                                    {GifQuality::High, u"High", u"high"}};
// "Fit" also appears in kFits, but each table is reached only through its own type's WordsOf, so
// the two never meet in one lookup.
constexpr ChoiceWord<AudioEnd> kAudioEnds[] = {{AudioEnd::PlayToEnd, u"Audio", u"audio"},
                                               {AudioEnd::WithImages, u"Images", u"images"},
                                               {AudioEnd::FitToTrack, u"Fit", u"fit"}};
constexpr ChoiceWord<Transition> kTransitions[] = {
    {Transition::None, u"None", u"none"},
    {Transition::Crossfade, u"Crossfade", u"crossfade"},
    {Transition::FadeThroughBlack, u"FadeBlack", u"fade-black"},
    {Transition::Slide, u"Slide", u"slide"},
    {Transition::Wipe, u"Wipe", u"wipe"}};
constexpr ChoiceWord<Motion> kMotions[] = {{Motion::None, u"None", u"none"},
                                           {Motion::PanAndZoom, u"PanZoom", u"pan-zoom"}};

}  // namespace

// The header declares these specialisations without defining them, so a choice type given no
// definition here fails at link time rather than at run time.
template <>
std::span<const ChoiceWord<VideoFormat>> WordsOf<VideoFormat>() {
    return kFormats;
}
template <>
std::span<const ChoiceWord<Resolution>> WordsOf<Resolution>() {
    return kResolutions;
}
template <>
std::span<const ChoiceWord<EncoderChoice>> WordsOf<EncoderChoice>() {
    return kEncoders;
}
template <>
std::span<const ChoiceWord<ImageFit>> WordsOf<ImageFit>() {
    return kFits;
}
template <>
std::span<const ChoiceWord<GifQuality>> WordsOf<GifQuality>() {
    return kGifQualities;
}
template <>
std::span<const ChoiceWord<AudioEnd>> WordsOf<AudioEnd>() {
    return kAudioEnds;
}
template <>
std::span<const ChoiceWord<Transition>> WordsOf<Transition>() {
    return kTransitions;
}
template <>
std::span<const ChoiceWord<Motion>> WordsOf<Motion>() {
    return kMotions;
}

QString FormatName(VideoFormat format) {
    return SettingsWord(format);
}

QString ResolutionName(Resolution resolution) {
    return SettingsWord(resolution);
}

QString FormatExtension(VideoFormat format) {
    return FormatName(format).toLower();
}

// A value missing from the table gives 0, the first entry.
int ResolutionIndex(Resolution resolution) {
    for (std::size_t i = 0; i < std::size(kResolutions); ++i)
        if (kResolutions[i].value == resolution) return int(i);
    return 0;
}

std::optional<Resolution> ResolutionAt(int index) {
    // Checked before indexing: -1 or 7 gives none, while 6 gives Custom.
    if (index < 0 || index >= int(std::size(kResolutions))) return std::nullopt;
    return kResolutions[std::size_t(index)].value;
}
