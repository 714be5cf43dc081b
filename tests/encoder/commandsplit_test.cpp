// The encoder program's understanding of the command it receives, of ffmpeg's encoder list,
// of the raw frame stream and of OpenH264's size limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "encoder/encodercommand.h"
#include "encoder/imagerate.h"
#include "encoder/openh264encoder.h"
#include "encoder/systemffmpeg.h"
#include "encoder/y4mreader.h"

namespace {

using Args = std::vector<std::string>;

// The command the conversion runs, with OpenH264 and an audio file.
const Args kWithAudio = {"-r",
                         "1/0.5",
                         "-start_number",
                         "0",
                         "-i",
                         "%d.jpg",
                         "-i",
                         "/music/a b.mp3",
                         "-vcodec",
                         "libopenh264",
                         "-vf",
                         "fps=25,format=yuv420p",
                         "-y",
                         "/out/Imagoreel (2).mp4"};

TEST(CommandSplit, SplitsTheConversionCommand) {
    // ParseEncoderCommand splits the flat list into groups: each input's options up to its "-i"
    // name stay together, so "-r" and "-start_number" travel with the image pattern. The codec
    // value is lifted out, options before the output become videoOptions, and "-y" is kept apart
    // as overwrite.
    const encoder::ParseResult parsed = encoder::ParseEncoderCommand(kWithAudio);
    // A ParseResult holds either a command or an error text; streaming the error names the reason
    // when parsing fails.
    ASSERT_TRUE(parsed.command) << parsed.error;
    const encoder::EncoderCommand& command = *parsed.command;
    ASSERT_EQ(command.inputs.size(), 2u);
    EXPECT_EQ(command.inputs[0], (Args{"-r", "1/0.5", "-start_number", "0", "-i", "%d.jpg"}));
    EXPECT_EQ(command.inputs[1], (Args{"-i", "/music/a b.mp3"}));
    EXPECT_EQ(command.videoCodec, "libopenh264");
    EXPECT_EQ(command.videoOptions, (Args{"-vf", "fps=25,format=yuv420p"}));
    EXPECT_TRUE(command.outputOptions.empty());
    EXPECT_EQ(command.overwrite, "-y");
    EXPECT_EQ(command.output, "/out/Imagoreel (2).mp4");
}

TEST(CommandSplit, ReaderGetsTheFirstInputAndTheFilters) {
    // The reader takes "-nostdin", the first input group only, "-map 0:v:0" and the video filters,
    // then forces yuv420p as yuv4mpegpipe on pipe:1. The audio input and the output file never
    // reach it.
    const auto command = *encoder::ParseEncoderCommand(kWithAudio).command;
    EXPECT_EQ(encoder::DecoderArguments(command),
              (Args{"-nostdin", "-r", "1/0.5", "-start_number", "0", "-i", "%d.jpg", "-map",
                    "0:v:0", "-vf", "fps=25,format=yuv420p", "-pix_fmt", "yuv420p", "-f",
                    "yuv4mpegpipe", "pipe:1"}));
}

// Frames rendered by the conversion come on stdin as y4m, ready for OpenH264: no ffmpeg needs
// to read them, unless a filter still has to shape them.
TEST(CommandSplit, RawFramesOnStdinNeedNoReader) {
    // raw is true only for yuv4mpegpipe read from "pipe:0" or "-" with no "-vf"; a second input
    // such as audio does not change that. A filter, a named file or the rawvideo format each make
    // it false.
    const struct {
        Args args;
        bool raw;
    } cases[] = {
        {{"-f", "yuv4mpegpipe", "-i", "pipe:0", "-vcodec", "libopenh264", "-y", "o.mp4"}, true},
        {{"-f", "yuv4mpegpipe", "-i", "-", "-i", "a.mp3", "-vcodec", "libopenh264", "o.mkv"}, true},
        {{"-f", "yuv4mpegpipe", "-i", "pipe:0", "-vf", "scale=64:48", "-vcodec", "libopenh264",
          "o.mp4"},
         false},
        {{"-f", "yuv4mpegpipe", "-i", "frames.y4m", "-vcodec", "libopenh264", "o.mp4"}, false},
        {{"-f", "rawvideo", "-i", "pipe:0", "-vcodec", "libopenh264", "o.mp4"}, false},
        {kWithAudio, false},
    };
    for (const auto& c : cases) {
        const encoder::ParseResult parsed = encoder::ParseEncoderCommand(c.args);
        ASSERT_TRUE(parsed.command) << parsed.error;
        // c.args[3] labels a failing case; in all but the last case it is the input's name.
        EXPECT_EQ(encoder::ReadsRawFramesFromStdin(*parsed.command), c.raw) << c.args[3];
    }
}

TEST(CommandSplit, MuxerGetsTheStreamTheAudioAndTheOutput) {
    // The muxer reads the H.264 stream from stdin at the rate it is handed, here "25/1", and takes
    // every other input as given. "1:a:0?" maps the audio optionally, and "-c:v copy" keeps the
    // encoded video untouched.
    const auto command = *encoder::ParseEncoderCommand(kWithAudio).command;
    EXPECT_EQ(encoder::MuxerArguments(command, "25/1"),
              (Args{"-nostdin", "-hide_banner", "-y", "-f", "h264", "-r", "25/1", "-i", "pipe:0",
                    "-i", "/music/a b.mp3", "-map", "0:v:0", "-map", "1:a:0?", "-c:v", "copy",
                    "/out/Imagoreel (2).mp4"}));
}

// Audio filters (the audio that ends with the images) belong to the muxer, which reads the
// audio; the reader never sees them.
TEST(CommandSplit, AudioFiltersGoToTheMuxer) {
    Args args = kWithAudio;
    // end() - 2 puts "-af" just before "-y" and the output, where options for the output belong.
    args.insert(args.end() - 2, {"-af", "atrim=end=1.52,afade=t=out:st=0.52:d=1"});
    const auto command = *encoder::ParseEncoderCommand(args).command;
    // Both commands give the reader the same arguments, so the audio filter cannot reach the
    // reader.
    EXPECT_EQ(encoder::DecoderArguments(command),
              encoder::DecoderArguments(*encoder::ParseEncoderCommand(kWithAudio).command));
    // "-af" lands after the maps and before "-c:v copy".
    EXPECT_EQ(encoder::MuxerArguments(command, "25/1"),
              (Args{"-nostdin",
                    "-hide_banner",
                    "-y",
                    "-f",
                    "h264",
                    "-r",
                    "25/1",
                    "-i",
                    "pipe:0",
                    "-i",
                    "/music/a b.mp3",
                    "-map",
                    "0:v:0",
                    "-map",
                    "1:a:0?",
                    "-af",
                    "atrim=end=1.52,afade=t=out:st=0.52:d=1",
                    "-c:v",
                    "copy",
                    "/out/Imagoreel (2).mp4"}));
}

TEST(CommandSplit, MuxerWithoutAudioMapsOnlyTheVideoAndKeepsOverwriteAsGiven) {
    // With a single input there is no audio map. The muxer gets no "-y" because the command had
    // none, and "-c:v" is accepted as the codec option just like "-vcodec".
    const auto command =
        *encoder::ParseEncoderCommand({"-i", "%d.jpg", "-c:v", "libopenh264", "o.mkv"}).command;
    EXPECT_EQ(encoder::MuxerArguments(command, "25/1"),
              (Args{"-nostdin", "-hide_banner", "-f", "h264", "-r", "25/1", "-i", "pipe:0", "-map",
                    "0:v:0", "-c:v", "copy", "o.mkv"}));
}

TEST(CommandSplit, RefusesMalformedCommands) {
    // Each list here must yield no command and a non-empty error, so the program can refuse it
    // with a reason rather than guessing.
    const std::vector<Args> cases = {
        {},
        {"-vcodec", "libopenh264", "out.mp4"},              // no input
        {"-r", "1/1", "-i"},                                // input without a name
        {"-i", "%d.jpg", "-vcodec", "libopenh264"},         // no output
        {"-i", "%d.jpg", "a.mp4", "b.mp4"},                 // two outputs
        {"-i", "%d.jpg", "out.mp4", "-vf", "fps=25"},       // options after the output
        {"-i", "%d.jpg", "-vcodec", "libopenh264", "-vf"},  // option without a value
        {"-i", "%d.jpg", "out.mp4", "-i", "a.mp3"},         // input after the output
    };
    for (const Args& args : cases) {
        const encoder::ParseResult parsed = encoder::ParseEncoderCommand(args);
        EXPECT_FALSE(parsed.command) << ::testing::PrintToString(args);
        EXPECT_FALSE(parsed.error.empty());
    }
}

// WantsOpenH264 looks at the raw arguments, not a parsed command. That lets it answer for a
// malformed command too, as the last case shows.
TEST(CommandSplit, RecognisesTheOpenH264Request) {
    const struct {
        Args args;
        bool wanted;
    } cases[] = {
        {{"-i", "%d.jpg", "-vcodec", "libopenh264", "o.mp4"}, true},
        {{"-i", "%d.jpg", "-c:v", "libopenh264", "o.mp4"}, true},
        {{"-i", "%d.jpg", "-codec:v", "libopenh264", "o.mp4"}, true},
        {{"-i", "%d.jpg", "-vf", "fps=25", "-y", "o.mp4"}, false},
        {{"-i", "%d.jpg", "-vcodec", "libx264", "o.mp4"}, false},
        // The last codec option wins, as with ffmpeg.
        {{"-i", "%d.jpg", "-c:v", "libopenh264", "-c:v", "libx264", "o.mp4"}, false},
        // In front of an input it names a decoder, not the encoder.
        {{"-c:v", "libopenh264", "-i", "x.mp4", "o.mp4"}, false},
        // A broken command that asks for it is still ours to refuse clearly.
        {{"-vcodec", "libopenh264", "o.mp4"}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoder::WantsOpenH264(c.args), c.wanted) << ::testing::PrintToString(c.args);
    }
}

// The conversion's command (3 images of 0.5 s) with only the filter chain given.
Args ConversionCommand(const std::string& filters) {
    // The filter chain sits at index 9. Callers that insert one argument in front find it at index
    // 10.
    return {"-r",      "1/0.5",       "-start_number", "0",     "-i", "%d.jpg",
            "-vcodec", "libopenh264", "-vf",           filters, "-y", "out.mp4"};
}

TEST(ImageRate, ReadsEachPictureOnceAtItsOwnRate) {
    for (Args args : {ConversionCommand("fps=25,format=yuv420p,trim=end_frame=38"),
                      ConversionCommand("fps=25,format=yuv420p")}) {
        // The leading "-nostdin" stays in the first input's group, which is why it appears twice
        // in the reader's arguments below.
        args.insert(args.begin(), "-nostdin");
        const auto command = *encoder::ParseEncoderCommand(args).command;
        // Of gives a rate only for the exact shape "-r" plus "fps=25,format=yuv420p", optionally
        // followed by "trim=end_frame=N".
        const auto rate = encoder::ImageRate::Of(command);
        ASSERT_TRUE(rate) << args[10];
        EXPECT_EQ(rate->FrameRate(), "25/1");
        // The reader's chain drops "fps=25", so each picture is read once and the program repeats
        // it. Extra flags "-nostats -loglevel warning" quiet the reader.
        EXPECT_EQ(rate->DecoderArguments(command),
                  (Args{"-nostdin", "-nostats", "-loglevel",      "warning",
                        "-nostdin", "-r",       "1/0.5",          "-start_number",
                        "0",        "-i",       "%d.jpg",         "-map",
                        "0:v:0",    "-vf",      "format=yuv420p", "-pix_fmt",
                        "yuv420p",  "-f",       "yuv4mpegpipe",   "pipe:1"}));
    }
}

// Every other form goes the way ffmpeg repeats the pictures itself.
TEST(ImageRate, LeavesOtherCommandsAlone) {
    // Each case breaks the accepted shape: no "-r", an extra input or video option, a filter
    // before or after the chain, a reversed order, a fractional, zero or signed fps, no format,
    // another format, a malformed or start_frame trim, or a second fps.
    const std::vector<Args> cases = {
        {"-start_number", "0", "-i", "%d.jpg", "-vcodec", "libopenh264", "-vf",
         "fps=25,format=yuv420p", "o.mp4"},  // no rate of its own
        {"-r", "1/2", "-loop", "1", "-i", "%d.jpg", "-vcodec", "libopenh264", "-vf",
         "fps=25,format=yuv420p", "o.mp4"},  // another input option
        {"-r", "1/2", "-i", "%d.jpg", "-vcodec", "libopenh264", "-vf", "fps=25,format=yuv420p",
         "-s", "320x240", "o.mp4"},  // another video option
        ConversionCommand("fps=25,format=yuv420p,scale=320:240"),
        ConversionCommand("scale=320:240,fps=25,format=yuv420p"),
        ConversionCommand("format=yuv420p,fps=25"),
        ConversionCommand("fps=30000/1001,format=yuv420p"),
        ConversionCommand("fps=0,format=yuv420p"),
        ConversionCommand("fps=+25,format=yuv420p"),
        ConversionCommand("fps=25"),
        ConversionCommand("fps=25,format=yuv444p"),
        ConversionCommand("fps=25,format=yuv420p,trim=end_frame=1x"),
        ConversionCommand("fps=25,format=yuv420p,trim=start_frame=3"),
        ConversionCommand("fps=25,format=yuv420p,trim=end_frame=10,fps=5"),
    };
    for (const Args& args : cases) {
        const auto parsed = encoder::ParseEncoderCommand(args);
        ASSERT_TRUE(parsed.command) << parsed.error;
        EXPECT_FALSE(encoder::ImageRate::Of(*parsed.command)) << ::testing::PrintToString(args);
    }
}

// Frames per picture as ffmpeg's fps filter gives them (checked against ffmpeg end to end in
// encoderprogram_test): halves go to the later picture, the trim cuts the last one short.
TEST(ImageRate, RepeatsEachPictureAsTheFpsFilterDoes) {
    // In the table, picture i starts at frame round(25 * i * denominator / numerator), with halves
    // going up, and stops at the trim's end_frame. For example, at 2/1 the starts are 0, 13, 25,
    // 38, 50, giving 13, 12, 13, 12. With end_frame=38 the last picture is capped to 38 - 38 = 0.
    // At 50/1 the starts are 0, 1, 1, 2, 2, giving 1, 0, 1, 0.
    const struct {
        const char* filters;
        long numerator;  // the pictures' rate as the reader reports it
        long denominator;
        std::vector<long long> frames;  // for pictures 0, 1, 2 ...
    } cases[] = {
        {"fps=25,format=yuv420p", 2, 1, {13, 12, 13, 12}},                   // 0.5 s
        {"fps=25,format=yuv420p,trim=end_frame=38", 2, 1, {13, 12, 13, 0}},  // 3 x 0.5 s
        {"fps=25,format=yuv420p,trim=end_frame=20", 2, 1, {13, 7, 0}},
        {"fps=25,format=yuv420p", 1000, 333, {8, 9, 8, 8}},  // 0.333 s
        {"fps=25,format=yuv420p", 25, 1, {1, 1, 1}},         // 0.04 s
        {"fps=25,format=yuv420p", 50, 1, {1, 0, 1, 0}},      // 0.02 s
        {"fps=25,format=yuv420p,trim=end_frame=500000", 1, 10000, {250000, 250000, 0}},
    };
    for (const auto& c : cases) {
        const auto rate = encoder::ImageRate::Of(
            *encoder::ParseEncoderCommand(ConversionCommand(c.filters)).command);
        ASSERT_TRUE(rate);
        std::vector<long long> frames;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            // FramesOf takes the picture index and the rate the reader reports as numerator and
            // denominator. The last case reaches 250000 frames per picture.
            frames.push_back(rate->FramesOf(static_cast<long long>(i), c.numerator, c.denominator));
        }
        EXPECT_EQ(frames, c.frames) << c.filters << " at " << c.numerator << "/" << c.denominator;
    }
}

TEST(SystemFfmpeg, FindsOpenH264InTheEncoderList) {
    const std::string header =
        "Encoders:\n V..... = Video\n ------\n"
        " V....D libx264              libx264 H.264 / AVC (codec h264)\n";
    // Only a line whose encoder name column says libopenh264 counts. The h264_vaapi line that
    // merely mentions it in its description does not.
    EXPECT_FALSE(encoder::EncoderListHasOpenH264(header));
    EXPECT_FALSE(encoder::EncoderListHasOpenH264(
        header + " V....D h264_vaapi  H.264/AVC (VAAPI) (mentions libopenh264)\n"));
    EXPECT_TRUE(encoder::EncoderListHasOpenH264(
        header + " V....D libopenh264          OpenH264 H.264 / AVC (codec h264)\n"));
}

TEST(SystemFfmpeg, IsNotThisProgram) {
    // An empty string means no objection. /proc/self/exe resolves to the running executable
    // itself, which the check must refuse, as it must a missing file.
    EXPECT_EQ(encoder::CheckSystemFfmpeg(encoder::SystemFfmpegPath()), "");
    EXPECT_NE(encoder::CheckSystemFfmpeg("/proc/self/exe"), "");
    EXPECT_NE(encoder::CheckSystemFfmpeg("/nonexistent/ffmpeg"), "");
}

TEST(OpenH264Limits, AcceptsWhatTheLibraryEncodesAndNamesTheRest) {
    // The accepted sizes must really open: the check must not drift from the library.
    for (auto [width, height] : {std::pair{4096, 2304}, {3072, 3072}, {8192, 1152}, {16, 16}}) {
        // An empty optional means the size is accepted. Each accepted size here, even 8192 x 1152,
        // holds 36864 macroblocks of 16 x 16, so the limit is on area rather than on either side
        // alone.
        EXPECT_FALSE(encoder::OpenH264Encoder::CheckFrameSize(width, height));
        encoder::OpenH264Encoder h264;
        std::string error;
        EXPECT_TRUE(h264.Open(width, height, 25.0, error)) << width << "x" << height << error;
    }
    // Each rejected size exceeds that area: 4112 x 2304 holds 257 * 144 = 37008 macroblocks, and
    // 4096 x 2320 holds 256 * 145 = 37120.
    for (auto [width, height] : {std::pair{4112, 2304}, {4096, 2320}, {4096, 4096}}) {
        const auto error = encoder::OpenH264Encoder::CheckFrameSize(width, height);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("beyond what OpenH264 encodes"), std::string::npos);
    }
    // A small size with an odd width or height still gets an error, so evenness is checked apart
    // from the area limit.
    EXPECT_TRUE(encoder::OpenH264Encoder::CheckFrameSize(321, 240));
    EXPECT_TRUE(encoder::OpenH264Encoder::CheckFrameSize(320, 241));
}

// A pipe whose write end is filled with the given bytes and closed.
int PipeWith(const std::string& bytes) {
    int fds[2];
    // All bytes are written before anyone reads, so the stream must fit in the pipe's buffer or
    // this write blocks the test.
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Closing the write end lets the reader see end of file right after the bytes.
    close(fds[1]);
    // The caller owns the returned read end and must close it.
    return fds[0];
}

TEST(Y4mReader, ReadsFramesOfOddSizeUntilTheEnd) {
    // 3x3: 9 luma bytes and two 2x2 chroma planes.
    const std::string frame = "FRAME\n" + std::string(9 + 4 + 4, 'x');
    // Header tags other than W, H, F and C (interlacing, aspect, the X extension) are accepted and
    // ignored. The rate "30000:1001" comes back as "30000/1001".
    const int fd =
        PipeWith("YUV4MPEG2 W3 H3 F30000:1001 Ip A1:1 C420jpeg XYSCSS=420JPEG\n" + frame + frame);
    encoder::Y4mReader reader(fd);
    std::string error;
    ASSERT_TRUE(reader.ReadHeader(error)) << error;
    EXPECT_EQ(reader.Width(), 3);
    EXPECT_EQ(reader.Height(), 3);
    EXPECT_EQ(reader.FrameRate(), "30000/1001");
    std::vector<std::uint8_t> data;
    EXPECT_EQ(reader.ReadFrame(data, error), encoder::Y4mReader::Result::Frame);
    // For a 3 x 3 frame, each chroma plane rounds up to 2 x 2, so the frame holds 9 + 4 + 4 = 17
    // bytes.
    EXPECT_EQ(data.size(), 17u);
    EXPECT_EQ(reader.ReadFrame(data, error), encoder::Y4mReader::Result::Frame);
    // A stream that ends cleanly between frames gives End rather than Failed.
    EXPECT_EQ(reader.ReadFrame(data, error), encoder::Y4mReader::Result::End);
    close(fd);
}

TEST(Y4mReader, RefusesBrokenStreams) {
    // A 4 x 2 frame holds 8 + 2 + 2 = 12 bytes. The first six cases fail in the header: empty
    // input, another magic, a 4:4:4 colour space, a zero width, a width too large, and a zero rate
    // denominator. The last three pass the header and fail on the frame.
    const std::string header = "YUV4MPEG2 W4 H2 F25:1 C420jpeg\n";
    const struct {
        std::string stream;
        bool headerOk;
    } cases[] = {
        {"", false},
        {"RIFF....\n", false},
        {"YUV4MPEG2 W4 H2 F25:1 C444\n", false},
        {"YUV4MPEG2 W0 H2\n", false},
        {"YUV4MPEG2 W99999999999 H2\n", false},
        {"YUV4MPEG2 W4 H2 F25:0\n", false},
        {header + "FRAME\n" + std::string(5, 'x'), true},  // ends inside the frame
        {header + "FRAMEXYZ", true},                       // ends inside the frame line
        {header + "JUNK\n" + std::string(12, 'x'), true},  // no FRAME marker
    };
    for (const auto& c : cases) {
        const int fd = PipeWith(c.stream);
        encoder::Y4mReader reader(fd);
        std::string error;
        EXPECT_EQ(reader.ReadHeader(error), c.headerOk) << c.stream;
        if (c.headerOk) {
            std::vector<std::uint8_t> data;
            EXPECT_EQ(reader.ReadFrame(data, error), encoder::Y4mReader::Result::Failed)
                << c.stream;
        }
        // Every failure, in the header or the frame, must leave a reason in error.
        EXPECT_FALSE(error.empty()) << c.stream;
        close(fd);
    }
}

TEST(ProgramStreamPadding, OnlyMpegOutputsAndOnlySmallPicturesArePadded) {
    // The choice depends on the file name's extension alone, case ignored: .mpeg and .mpg qualify.
    // A directory called x.mpeg or a .ts file does not.
    for (const auto& [output, programStream] : {std::pair{"/v/Imagoreel.mpeg", true},
                                                {"/v/a.MPG", true},
                                                {"/v/Imagoreel.mp4", false},
                                                {"/v/x.mpeg/Imagoreel", false},
                                                {"/v/Imagoreel.ts", false}}) {
        encoder::EncoderCommand command;
        command.output = output;
        EXPECT_EQ(encoder::WritesProgramStream(command), programStream) << output;
    }

    // A small picture gets one filler-data NAL unit: 0xFF bytes and the stop bit.
    const std::vector<std::uint8_t> picture = {0, 0, 0, 1, 0x41, 0x9A, 0x02};
    std::vector<std::uint8_t> padded = picture;
    // The unit is padded up to 64 bytes: the 7 picture bytes, a start code, NAL header 0x0C (the
    // H.264 filler-data type), 64 - 7 - 5 - 1 = 51 bytes of 0xFF, and the stop bit 0x80.
    encoder::PadAccessUnit(padded, 64);
    ASSERT_EQ(padded.size(), 64u);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), padded.begin()));
    const std::vector<std::uint8_t> filler = {0, 0, 0, 1, 0x0C, 0xFF};
    EXPECT_TRUE(std::equal(filler.begin(), filler.end(), padded.begin() + picture.size()));
    EXPECT_EQ(std::count(padded.begin() + picture.size() + 5, padded.end() - 1, 0xFF),
              64 - 7 - 5 - 1);
    EXPECT_EQ(padded.back(), 0x80);

    // One that fills the packet already stays as it is.
    std::vector<std::uint8_t> large(64, 0x11);
    // A unit already 64 bytes long is the size asked for, so nothing is appended.
    encoder::PadAccessUnit(large, 64);
    EXPECT_EQ(large, std::vector<std::uint8_t>(64, 0x11));
}

}  // namespace
