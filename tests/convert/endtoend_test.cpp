// Whole conversions with the encoder program the build places beside the
// executables, checked with ffprobe.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "convert/conversionlog.h"
#include "convert/runconversion.h"
#include "imagelist/imagefilelist.h"
#include "support/mediaprobe.h"
#include "support/qtprint.h"
#include "support/recordinghost.h"
#include "support/testpaths.h"

namespace {

constexpr int kImages = 3;
constexpr int kDurationMs = 500;

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        for (int i = 0; i < kImages; ++i) {
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 100, 200, 220));
            const QString path = folder->filePath(QStringLiteral("image %1.png").arg(i));
            ASSERT_TRUE(image.save(path));
            images.Append({path, 160, 120});
        }
        audio = folder->filePath(QStringLiteral("tone.wav"));
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=440:duration=1"), audio}),
            0);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
        images = {};
    }

    // Converts the images and returns the output path, or an empty text.
    QString Convert(const ConversionSettings& settings, const ImageFileList& list = images) {
        ConversionPlaces places;
        places.programFolder = testsupport::BinDir();
        places.appDataFolder = work.filePath(QStringLiteral("appdata"));
        const ConversionOutcome outcome =
            RunConversion(list, settings, QStringLiteral("ZELPRAM"), QStringLiteral("Imagoreel"),
                          host, log, places);
        if (outcome != ConversionOutcome::Succeeded) return {};
        const QString info = host.calls.at(host.calls.size() - 2);
        return info.mid(info.indexOf(QStringLiteral("Filename: ")) + 10);
    }

    ConversionSettings Settings(const char* format, EncoderChoice encoder, bool withAudio) {
        ConversionSettings s;
        s.formatText = QString::fromLatin1(format);
        s.encoder = encoder;
        s.durationMs = kDurationMs;
        s.audioPath = withAudio ? audio : QString();
        s.destinationFolder = work.filePath(QStringLiteral("videos"));
        return s;
    }

    static QTemporaryDir* folder;
    static ImageFileList images;
    static QString audio;
    QTemporaryDir work;
    testsupport::RecordingHost host;
    TextConversionLog log;
};

QTemporaryDir* EndToEnd::folder = nullptr;
ImageFileList EndToEnd::images;
QString EndToEnd::audio;

struct FormatCase {
    const char* format;
    const char* videoCodec;  // what ffmpeg chooses for the container by default
};

class EveryFormat : public EndToEnd, public ::testing::WithParamInterface<FormatCase> {};

// With ffmpeg 5.1 the last image, staged twice, makes N images last N + 1
// durations.
TEST_P(EveryFormat, ConvertsWithSoftwareEncoderAndAudio) {
    const FormatCase& c = GetParam();
    const QString output = Convert(Settings(c.format, EncoderChoice::Software, true));
    ASSERT_FALSE(output.isEmpty()) << log.Text().toStdString();
    EXPECT_TRUE(
        output.endsWith(QLatin1String("/Imagoreel.") + QString::fromLatin1(c.format).toLower()));

    // Durations are counted in frames at 25 per second: the container's own
    // duration field is only an estimate in some formats (MPEG program streams).
    const testsupport::MediaInfo info = testsupport::ProbeMedia(output, true);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.videoCodec, QString::fromLatin1(c.videoCodec));
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.frameCount, (kImages + 1) * kDurationMs / 40);
    EXPECT_EQ(info.hasAudio, qstrcmp(c.format, "GIF") != 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values(FormatCase{"MP4", "h264"}, FormatCase{"WEBM", "vp9"},
                                           FormatCase{"MKV", "h264"}, FormatCase{"FLV", "flv1"},
                                           FormatCase{"MOV", "h264"}, FormatCase{"AVI", "mpeg4"},
                                           FormatCase{"MPEG", "mpeg1video"},
                                           FormatCase{"WMV", "msmpeg4v3"},
                                           FormatCase{"GIF", "gif"}),
                         [](const auto& info) { return std::string(info.param.format); });

TEST_F(EndToEnd, DefaultOpenH264Mp4HasOneFramePerTwentyFifthOfASecond) {
    const QString output = Convert(Settings("MP4", EncoderChoice::OpenH264, false));
    ASSERT_FALSE(output.isEmpty()) << log.Text().toStdString();
    const testsupport::MediaInfo info = testsupport::ProbeMedia(output, true);
    EXPECT_EQ(info.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(info.pixelFormat, QStringLiteral("yuv420p"));
    EXPECT_EQ(info.frameCount, (kImages + 1) * kDurationMs / 40);
    EXPECT_FALSE(info.hasAudio);
    // The log holds the command and what the encoder printed.
    EXPECT_TRUE(log.Text().startsWith(
        QStringLiteral("ffmpeg -r 1/0.5 -start_number 0 -i %d.jpg  -vcodec libopenh264")));
}

// Odd sizes come from "Custom" with odd-sized images; the video encoders need
// even ones, GIF does not.
TEST_F(EndToEnd, CustomOddSizesAreMadeEvenForVideoOnly) {
    QImage odd(81, 61, QImage::Format_RGB32);
    odd.fill(Qt::darkCyan);
    const QString path = work.filePath(QStringLiteral("odd.png"));
    ASSERT_TRUE(odd.save(path));
    ImageFileList oddList;
    oddList.Append({path, 81, 61});
    for (const auto& [format, width, height] :
         {std::tuple{"MP4", 82, 62}, std::tuple{"GIF", 81, 61}}) {
        ConversionSettings settings = Settings(format, EncoderChoice::Software, false);
        settings.resolutionIndex = 6;
        const QString output = Convert(settings, oddList);
        ASSERT_FALSE(output.isEmpty()) << format << log.Text().toStdString();
        const testsupport::MediaInfo info = testsupport::ProbeMedia(output);
        EXPECT_EQ(info.width, width);
        EXPECT_EQ(info.height, height);
    }
}

// Quotes, dollar signs, backticks, line breaks and non-ASCII letters are legal
// in Linux file names; they must name the folder and do nothing else.
TEST_F(EndToEnd, ShellCharactersInPathsAreJustCharacters) {
    ConversionSettings settings = Settings("GIF", EncoderChoice::Software, false);
    const QString marker = work.filePath(QStringLiteral("pwned"));
    settings.destinationFolder =
        work.filePath(QStringLiteral("a \"b\" $(touch %1) `touch %1`\nc ü; |").arg(marker));
    const QString output = Convert(settings);
    ASSERT_FALSE(output.isEmpty()) << log.Text().toStdString();
    EXPECT_EQ(output, settings.destinationFolder + QStringLiteral("/Imagoreel.gif"));
    EXPECT_GT(QFile(output).size(), 0);
    EXPECT_FALSE(QFile::exists(marker));

    // The same in the audio path: the encoder is asked for exactly that file.
    const QString oddAudio = work.filePath(QStringLiteral("it's \"$HOME\"\n.wav"));
    ASSERT_TRUE(QFile::copy(audio, oddAudio));
    settings = Settings("MKV", EncoderChoice::Software, false);
    settings.audioPath = oddAudio;
    const QString withAudio = Convert(settings);
    ASSERT_FALSE(withAudio.isEmpty()) << log.Text().toStdString();
    EXPECT_TRUE(testsupport::ProbeMedia(withAudio).hasAudio);
}

TEST_F(EndToEnd, AnAudioFileThatDoesNotExistFailsTheConversion) {
    ConversionSettings settings = Settings("MP4", EncoderChoice::Software, false);
    settings.audioPath = work.filePath(QStringLiteral("missing.mp3"));
    EXPECT_TRUE(Convert(settings).isEmpty());
    EXPECT_EQ(host.errors, QStringList{QStringLiteral("The file could not be created!")});
}

}  // namespace
