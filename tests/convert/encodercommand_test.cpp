/*
 * Checks the encoder command in both of its forms. One is the text written to the log, with quotes
 * and the spacing of empty parts. The other is the quote-free argument vector handed to the
 * program. BuildEncoderCommand builds the command for still images read from numbered JPEG files,
 * with the frame count ending its video filter. BuildStreamCommand and BuildPaletteCommand build
 * commands that read rendered frames from standard input; these are for when RendersFrames reports
 * a transition or motion. Further tests check that options that do not apply leave the command
 * alone, the trim and fade numbers of audio that ends with the images, and how EncoderProgress
 * reads positions from the encoder's status output.
 */
#include "convert/encodercommand.h"

#include <gtest/gtest.h>

#include "support/formatnamed.h"
#include "support/qtprint.h"

#include <QLocale>

#include "convert/conversiontypes.h"
#include "convert/encoderprogress.h"

using testsupport::FormatNamed;

// One expected command: the settings to build it from and both of its forms. The last two options
// have defaults, so most cases leave them out.
struct CommandCase {
    const char* name;
    const char* format;
    EncoderChoice encoder;
    const char* audio;
    int durationMs;
    const char* text;       // the log line, with OUT for the output path
    const char* arguments;  // the argument vector, joined with '|'
    GifQuality gifQuality = GifQuality::Default;
    AudioEnd audioEnd = AudioEnd::PlayToEnd;
};

class EncoderCommandShapes : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EncoderCommandShapes, TextAndArgumentsComeFromTheSamePieces) {
    const CommandCase& c = GetParam();
    ConversionSettings settings;
    settings.format = FormatNamed(c.format);
    settings.encoder = c.encoder;
    settings.audioPath = QString::fromUtf8(c.audio);
    // The time each image is shown sets the input rate as a fraction of seconds per image: 1000 ms
    // gives -r 1/1, 500 ms gives 1/0.5, and 40 ms gives 1/0.04.
    settings.durationMs = c.durationMs;
    settings.gifQuality = c.gifQuality;
    settings.audioEnd = c.audioEnd;
    // The output path carries the format's extension; OUT in the expectations is replaced by this
    // path.
    const QString out =
        QStringLiteral("/home/u/Desktop/Imagoreel.") + FormatExtension(settings.format);

    // 75 is the frame count, seen as trim=end_frame=75 in every expected video filter. At fps=25
    // it lasts 3 s, which sets the audio trim in the cases that end audio with the images.
    const EncoderCommand cmd = BuildEncoderCommand(settings, out, 75);
    EXPECT_EQ(cmd.text, QString::fromUtf8(c.text).replace(QStringLiteral("OUT"), out));
    EXPECT_EQ(cmd.program, QStringLiteral("ffmpeg"));
    EXPECT_EQ(cmd.arguments.join(QLatin1Char('|')),
              QString::fromUtf8(c.arguments).replace(QStringLiteral("OUT"), out));
}

// The cases without options are the command of the basic settings, byte for
// byte; the last ones add the palette of a high-quality GIF and the audio that
// ends with the images.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncoderCommandShapes,
    ::testing::Values(
        CommandCase{"Mp4OpenH264NoAudio", "MP4", EncoderChoice::OpenH264, "", 1000,
                    "ffmpeg -r 1/1 -start_number 0 -i %d.jpg  -vcodec libopenh264 -vf "
                    "\"fps=25,format=yuv420p,trim=end_frame=75\" -y   \"OUT\"",
                    "-r|1/"
                    "1|-start_number|0|-i|%d.jpg|-vcodec|libopenh264|-vf|fps=25,format=yuv420p,"
                    "trim=end_frame=75|-y|OUT"},
        CommandCase{"MkvSoftwareAudio", "MKV", EncoderChoice::Software, "/m/a.mp3", 1000,
                    "ffmpeg -r 1/1 -start_number 0 -i %d.jpg -i \"/m/a.mp3\" -vf "
                    "\"fps=25,format=yuv420p,trim=end_frame=75\" -y   \"OUT\"",
                    "-r|1/1|-start_number|0|-i|%d.jpg|-i|/m/"
                    "a.mp3|-vf|fps=25,format=yuv420p,trim=end_frame=75|-y|OUT"},
        CommandCase{"Mp4OpenH264Audio", "MP4", EncoderChoice::OpenH264, "/m/a.wav", 500,
                    "ffmpeg -r 1/0.5 -start_number 0 -i %d.jpg -i \"/m/a.wav\" -vcodec libopenh264 "
                    "-vf \"fps=25,format=yuv420p,trim=end_frame=75\" -y   \"OUT\"",
                    "-r|1/0.5|-start_number|0|-i|%d.jpg|-i|/m/a.wav|-vcodec|libopenh264|-vf|fps=25,"
                    "format=yuv420p,trim=end_frame=75|-y|OUT"},
        // GIF: neither audio nor the OpenH264 encoder, in any letter case.
        CommandCase{
            "GifIgnoresAudioAndEncoder", "gif", EncoderChoice::OpenH264, "/m/a.mp3", 40,
            "ffmpeg -r 1/0.04 -start_number 0 -i %d.jpg  -vf "
            "\"fps=25,format=yuv420p,trim=end_frame=75\" -y   "
            "\"OUT\"",
            "-r|1/"
            "0.04|-start_number|0|-i|%d.jpg|-vf|fps=25,format=yuv420p,trim=end_frame=75|-y|OUT"},
        CommandCase{
            "WmvSoftware", "WMV", EncoderChoice::Software, "", 1000,
            "ffmpeg -r 1/1 -start_number 0 -i %d.jpg  -vf "
            "\"fps=25,format=yuv420p,trim=end_frame=75\" -y   "
            "\"OUT\"",
            "-r|1/1|-start_number|0|-i|%d.jpg|-vf|fps=25,format=yuv420p,trim=end_frame=75|-y|OUT"},
        // Only blanks and control characters: no audio part.
        CommandCase{
            "BlankAudioIsNoAudio", "MP4", EncoderChoice::Software, "  \t ", 1000,
            "ffmpeg -r 1/1 -start_number 0 -i %d.jpg  -vf "
            "\"fps=25,format=yuv420p,trim=end_frame=75\" -y   "
            "\"OUT\"",
            "-r|1/1|-start_number|0|-i|%d.jpg|-vf|fps=25,format=yuv420p,trim=end_frame=75|-y|OUT"},
        // Surrounding blanks and quotes stay inside the one argument.
        CommandCase{"AudioKeptAsTyped", "AVI", EncoderChoice::Software, " a \"b\".mp3 ", 1000,
                    "ffmpeg -r 1/1 -start_number 0 -i %d.jpg -i \" a \"b\".mp3 \" -vf "
                    "\"fps=25,format=yuv420p,trim=end_frame=75\" -y   \"OUT\"",
                    "-r|1/1|-start_number|0|-i|%d.jpg|-i| a \"b\".mp3 "
                    "|-vf|fps=25,format=yuv420p,trim=end_frame=75|-y|"
                    "OUT"},
        CommandCase{"HighQualityGif", "GIF", EncoderChoice::Software, "", 1000,
                    "ffmpeg -r 1/1 -start_number 0 -i %d.jpg  -vf "
                    "\"split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse=dither=bayer:"
                    "bayer_scale=3,fps=25,trim=end_frame=75\" -y   \"OUT\"",
                    "-r|1/1|-start_number|0|-i|%d.jpg|-vf|split[a][b];[a]palettegen=stats_mode="
                    "full[p];[b][p]paletteuse=dither=bayer:bayer_scale=3,fps=25,trim=end_frame=75|"
                    "-y|OUT",
                    GifQuality::High},
        // 75 frames are 3 s: the audio is cut there, faded from 2 s on.
        CommandCase{"MkvSoftwareAudioEndsWithImages", "MKV", EncoderChoice::Software, "/m/a.mp3",
                    1000,
                    "ffmpeg -r 1/1 -start_number 0 -i %d.jpg -i \"/m/a.mp3\" -vf "
                    "\"fps=25,format=yuv420p,trim=end_frame=75\" -af "
                    "\"atrim=end=3,afade=t=out:st=2:d=1\" -y   \"OUT\"",
                    "-r|1/1|-start_number|0|-i|%d.jpg|-i|/m/a.mp3|-vf|fps=25,format=yuv420p,"
                    "trim=end_frame=75|-af|atrim=end=3,afade=t=out:st=2:d=1|-y|OUT",
                    GifQuality::Default, AudioEnd::WithImages},
        CommandCase{"Mp4OpenH264AudioEndsWithImages", "MP4", EncoderChoice::OpenH264, "/m/a.wav",
                    500,
                    "ffmpeg -r 1/0.5 -start_number 0 -i %d.jpg -i \"/m/a.wav\" -vcodec libopenh264 "
                    "-vf \"fps=25,format=yuv420p,trim=end_frame=75\" -af "
                    "\"atrim=end=3,afade=t=out:st=2:d=1\" -y   \"OUT\"",
                    "-r|1/0.5|-start_number|0|-i|%d.jpg|-i|/m/a.wav|-vcodec|libopenh264|-vf|fps=25,"
                    "format=yuv420p,trim=end_frame=75|-af|atrim=end=3,afade=t=out:st=2:d=1|-y|OUT",
                    GifQuality::High, AudioEnd::WithImages}),
    [](const auto& info) { return std::string(info.param.name); });

// Where an option does not apply (the palette outside GIF, the audio end
// without audio or in a GIF) the command is that of the basic settings, byte
// for byte.
TEST(EncoderCommand, OptionsThatDoNotApplyLeaveTheBasicCommand) {
    // Nine formats, two encoders and three audio values give 54 combinations, the single blank
    // counting as no audio. Options are switched on only where they must have no effect, and both
    // forms must equal the basic command.
    for (const char* format : {"MP4", "WEBM", "MKV", "FLV", "MOV", "AVI", "MPEG", "WMV", "GIF"})
        for (EncoderChoice encoder : {EncoderChoice::OpenH264, EncoderChoice::Software})
            for (const char* audio : {"", " ", "/m/a.mp3"}) {
                ConversionSettings basic;
                basic.format = FormatNamed(format);
                basic.encoder = encoder;
                basic.audioPath = QString::fromLatin1(audio);
                ConversionSettings withOptions = basic;
                const bool gif = IsGif(basic.format);
                // The high-quality palette is set only outside GIF, where it must be ignored.
                if (!gif) withOptions.gifQuality = GifQuality::High;
                // The audio end is set only where there is no audio to end: in a GIF, or with an
                // empty or blank path.
                if (gif || !UsesAudio(basic)) withOptions.audioEnd = AudioEnd::WithImages;
                const QString out = QStringLiteral("/v/Imagoreel.x");
                // Both builds use 50 frames, so only the options differ.
                const EncoderCommand expected = BuildEncoderCommand(basic, out, 50);
                const EncoderCommand actual = BuildEncoderCommand(withOptions, out, 50);
                EXPECT_EQ(actual.text, expected.text) << format << audio;
                EXPECT_EQ(actual.arguments, expected.arguments) << format << audio;
            }
}

// The audio ends where the last frame ends, to the frame, and fades over the
// last second, or over the whole of a shorter video.
TEST(EncoderCommand, AudioEndFollowsTheFrameCount) {
    // Each frame is 1/25 s, so 1 frame ends at 0.04 s and 38 frames at 1.52 s. The fade starts one
    // second before the end; for videos up to a second it starts at 0 and lasts the whole length.
    // The last case, 2499999997500 frames, is 99999999900 s, and the expected numbers are written
    // in full, with no exponent.
    const struct {
        qint64 frames;
        const char* filter;
    } cases[] = {
        {1, "atrim=end=0.04,afade=t=out:st=0:d=0.04"},
        {24, "atrim=end=0.96,afade=t=out:st=0:d=0.96"},
        {25, "atrim=end=1,afade=t=out:st=0:d=1"},
        {38, "atrim=end=1.52,afade=t=out:st=0.52:d=1"},
        {qint64(100000) * 999999999 / 40, "atrim=end=99999999900,afade=t=out:st=99999999899:d=1"},
    };
    // Only an audio path and the audio end are set; everything else keeps the default settings.
    ConversionSettings settings;
    settings.audioPath = QStringLiteral("/m/a.mp3");
    settings.audioEnd = AudioEnd::WithImages;
    for (const auto& c : cases) {
        const QStringList args =
            BuildEncoderCommand(settings, QStringLiteral("o.mp4"), c.frames).arguments;
        // The audio filter is the argument right after -af.
        const qsizetype at = args.indexOf(QStringLiteral("-af"));
        ASSERT_GE(at, 0) << c.frames;
        EXPECT_EQ(args.value(at + 1), QString::fromLatin1(c.filter)) << c.frames;
    }
}

TEST(EncoderCommand, AHostileOutputPathIsOneArgument) {
    ConversionSettings settings;
    // The path holds quotes, a -y option, shell substitution, backticks and a line break.
    const QString out = QStringLiteral("/tmp/a\" -y /etc/x \"$(id)`id`\nb/Imagoreel.mp4");
    const EncoderCommand cmd = BuildEncoderCommand(settings, out, 25);
    EXPECT_EQ(cmd.arguments.last(), out);
    EXPECT_EQ(cmd.arguments.count(out), 1);
    // Pinning the length means the path was not split into extra arguments anywhere in the vector.
    EXPECT_EQ(cmd.arguments.size(), 12);
}

// The argument vector holds the pieces of the command's text without the quotes.
static void ExpectArgumentsAsText(const EncoderCommand& cmd) {
    // The program and arguments joined by single spaces should equal the text once its quotes are
    // gone.
    const QString joined = cmd.program + QLatin1Char(' ') + cmd.arguments.join(QLatin1Char(' '));
    QString unquoted = cmd.text;
    // Triple spaces must go first: replacing double spaces in three spaces leaves two. In this
    // order, -y, three spaces and "/v/o" become "-y /v/o". The second replace then removes the
    // double space left by an empty audio part.
    unquoted.remove(QLatin1Char('"')).replace(QStringLiteral("   "), QStringLiteral(" "));
    unquoted.replace(QStringLiteral("  "), QStringLiteral(" "));
    EXPECT_EQ(joined, unquoted);
}

// Rendered frames come on the encoder's stdin as y4m, at the video's rate and
// in its pixel format; audio, codec, palette and output are the pieces of the
// basic command. Only a transition or motion renders frames.
TEST(EncoderCommand, RenderedFramesComeOnStandardInput) {
    // The OpenH264 codec appears only outside GIF, and audio with its trim appears only in the MKV
    // case. The GIF reads its palette file as a second input and ignores its audio.
    const struct {
        const char* format;
        EncoderChoice encoder;
        const char* audio;
        AudioEnd audioEnd;
        GifQuality gif;
        const char* text;
    } cases[] = {
        {"MP4", EncoderChoice::OpenH264, "", AudioEnd::PlayToEnd, GifQuality::Default,
         "ffmpeg -f yuv4mpegpipe -i pipe:0  -vcodec libopenh264 -y   \"/v/o\""},
        {"MKV", EncoderChoice::Software, "/m/a.mp3", AudioEnd::WithImages, GifQuality::Default,
         "ffmpeg -f yuv4mpegpipe -i pipe:0 -i \"/m/a.mp3\" -af "
         "\"atrim=end=1.52,afade=t=out:st=0.52:d=1\" -y   \"/v/o\""},
        {"GIF", EncoderChoice::OpenH264, "/m/a.mp3", AudioEnd::PlayToEnd, GifQuality::High,
         "ffmpeg -f yuv4mpegpipe -i pipe:0 -i \"/w/palette.png\" -lavfi "
         "\"[0:v][1:v]paletteuse=dither=bayer:bayer_scale=3\" -y   \"/v/o\""},
    };
    for (const auto& c : cases) {
        ConversionSettings settings;
        settings.format = FormatNamed(c.format);
        settings.encoder = c.encoder;
        settings.audioPath = QString::fromLatin1(c.audio);
        settings.audioEnd = c.audioEnd;
        settings.gifQuality = c.gif;
        // With the default motion and no transition no frames are rendered, so the stream command
        // is built only once motion is set.
        EXPECT_FALSE(RendersFrames(settings));
        settings.motion = Motion::PanAndZoom;
        EXPECT_TRUE(RendersFrames(settings));
        // 38 frames give the trim end of 1.52 s. The palette path shows up only in the
        // high-quality GIF command.
        const EncoderCommand cmd = BuildStreamCommand(settings, QStringLiteral("/v/o"), 38,
                                                      QStringLiteral("/w/palette.png"));
        EXPECT_EQ(cmd.text, QString::fromLatin1(c.text));
        ExpectArgumentsAsText(cmd);
    }
    // The palette of a high-quality GIF is made first from the stream.
    const EncoderCommand palette = BuildPaletteCommand(QStringLiteral("/w/palette.png"));
    EXPECT_EQ(palette.text,
              QStringLiteral("ffmpeg -f yuv4mpegpipe -i pipe:0 -vf "
                             "\"palettegen=stats_mode=full\" -y  \"/w/palette.png\""));
    ExpectArgumentsAsText(palette);
    ConversionSettings crossfade;
    // A crossfade alone, with no motion, also needs rendered frames.
    crossfade.transition = Transition::Crossfade;
    EXPECT_TRUE(RendersFrames(crossfade));
}

// Feed returns true only when a chunk completes a status line that carries a usable time. Here the
// first status line breaks inside its time and is completed by the next chunk.
TEST(EncoderProgress, ReadsTheTimeOfStatusLinesSplitAnywhere) {
    EncoderProgress progress;
    // The input header and its Duration line are not status lines, so no position is taken from
    // them.
    EXPECT_FALSE(progress.Feed(
        QStringLiteral("Input #0, image2, from '%d.jpg':\n  Duration: 00:00:04.00\n")));
    EXPECT_FALSE(
        progress.Feed(QStringLiteral("frame=   25 fps=0.0 q=-1.0 size=       0kB time=00:00:0")));
    // The carriage return ends the status line; 00:00:01.00 gives 1000 ms.
    EXPECT_TRUE(progress.Feed(QStringLiteral("1.00 bitrate=N/A speed=2x    \r")));
    EXPECT_EQ(progress.PositionMs(), 1000);
    EXPECT_TRUE(progress.Feed(
        QStringLiteral("frame=  100 time=01:02:03.45 bitrate=1\rframe= 1 time=N/A\r")));
    // 01:02:03.45 is 3723 s and 450 ms. The next line's N/A time does not replace it.
    EXPECT_EQ(progress.PositionMs(), 3723450);
    // A negative time is refused, and the last position stays.
    EXPECT_FALSE(progress.Feed(QStringLiteral("time=-577014:32:22.77 \r")));
    EXPECT_EQ(progress.PositionMs(), 3723450);
}
