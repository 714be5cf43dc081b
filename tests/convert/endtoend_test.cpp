// Whole conversions with the encoder program the build places beside the
// executables, checked with ffprobe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "convert/conversionlog.h"
#include "convert/runconversion.h"
#include "imagelist/imagefilelist.h"
#include "support/formatnamed.h"
#include "support/imagefixtures.h"
#include "support/mediaprobe.h"
#include "support/oddfiles.h"
#include "support/qtprint.h"
#include "support/recordinghost.h"
#include "support/testpaths.h"

namespace {

constexpr int kImages = 3;
constexpr int kDurationMs = 500;
constexpr int kFrames = 38;  // 3 x 500 ms at 25 frames per second, to the nearest frame

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        for (int i = 0; i < kImages; ++i) {
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 100, 200, 220));
            const QString path = folder->filePath(QStringLiteral("image %1.png").arg(i));
            ASSERT_TRUE(image.save(path));
            images.Append({{path}, 160, 120});
        }
        audio = folder->filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(WriteTone(audio, 1));
    }
    // A sine tone of the given length, made by ffmpeg.
    static bool WriteTone(const QString& path, int seconds) {
        return QProcess::execute(
                   QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), path}) == 0;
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

    // Photo-like pictures of 640 x 480, as many as the fixture's images.
    ImageFileList Photos() {
        ImageFileList photos;
        for (int i = 0; i < kImages; ++i) {
            const QString path = work.filePath(QStringLiteral("photo%1.jpg").arg(i));
            EXPECT_TRUE(testsupport::WriteBytes(
                path, testsupport::JpegBytes(testsupport::NoisePicture(640, 480, i + 1))));
            photos.Append({{path}, 640, 480});
        }
        return photos;
    }

    ConversionSettings Settings(const char* format, EncoderChoice encoder, bool withAudio) {
        ConversionSettings s;
        s.format = testsupport::FormatNamed(format);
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

// Each image stays on screen for its duration: the video holds images x
// duration at 25 frames per second (1.5 s: 37.5 frames, so 38), whatever the
// container, and the audio track is there.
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
    EXPECT_EQ(info.frameCount, kFrames);
    EXPECT_EQ(info.frameRate, 25);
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
    EXPECT_EQ(info.frameCount, kFrames);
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
    oddList.Append({{path}, 81, 61});
    for (const auto& [format, width, height] :
         {std::tuple{"MP4", 82, 62}, std::tuple{"GIF", 81, 61}}) {
        ConversionSettings settings = Settings(format, EncoderChoice::Software, false);
        settings.resolution = Resolution::Custom;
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

// An image deleted after it was added gets its box; every other image is in
// the video, in list order, for its duration.
TEST_F(EndToEnd, AnEntryRemovedBeforeConvertingLeavesTheOthersInOrder) {
    ImageFileList list;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colours[i]);
        const QString path = work.filePath(QStringLiteral("%1.png").arg(i));
        ASSERT_TRUE(image.save(path));
        list.Append({{path}, 64, 48});
    }
    ASSERT_TRUE(QFile::remove(list.At(1).path));
    for (EncoderChoice encoder : {EncoderChoice::Software, EncoderChoice::OpenH264}) {
        host.errors.clear();
        const QString output = Convert(Settings("MP4", encoder, false), list);
        ASSERT_FALSE(output.isEmpty()) << log.Text().toStdString();
        EXPECT_EQ(host.errors,
                  QStringList{list.At(1).path +
                              QStringLiteral(" no longer exists: it was moved or deleted after it "
                                             "was added to the list.")});
        EXPECT_EQ(testsupport::ProbeMedia(output, true).frameCount, 38);  // 3 x 500 ms
        for (const auto& [seconds, colour] :
             {std::pair{0.2, colours[0]}, {0.7, colours[2]}, {1.2, colours[3]}}) {
            const QImage frame = testsupport::FrameAt(output, seconds);
            ASSERT_FALSE(frame.isNull()) << seconds;
            const QColor shown = frame.pixelColor(frame.width() / 2, frame.height() / 2);
            EXPECT_LT(qAbs(shown.red() - colour.red()) + qAbs(shown.green() - colour.green()) +
                          qAbs(shown.blue() - colour.blue()),
                      60)
                << seconds << " s shows " << shown.name().toStdString();
        }
    }
}

// An audio track longer than the pictures still plays to its end; the
// picture stream stops after the last image's time.
TEST_F(EndToEnd, ALongerAudioTrackPlaysToItsEnd) {
    const QString longAudio = work.filePath(QStringLiteral("long.wav"));
    ASSERT_TRUE(WriteTone(longAudio, 4));
    for (EncoderChoice encoder : {EncoderChoice::Software, EncoderChoice::OpenH264}) {
        ConversionSettings settings = Settings("MKV", encoder, false);
        settings.audioPath = longAudio;
        const QString output = Convert(settings);
        ASSERT_FALSE(output.isEmpty()) << log.Text().toStdString();
        const testsupport::MediaInfo info = testsupport::ProbeMedia(output, true);
        EXPECT_EQ(info.frameCount, kFrames);
        EXPECT_NEAR(info.duration, 4.0, 0.1);
    }
}

struct AudioEndCase {
    const char* format;
    EncoderChoice encoder;
    double tolerance = 0.04;  // seconds: one frame
};

class AudioEndsWithTheImages : public EndToEnd, public ::testing::WithParamInterface<AudioEndCase> {
protected:
    static void SetUpTestSuite() {
        EndToEnd::SetUpTestSuite();
        longAudio = folder->filePath(QStringLiteral("long.wav"));
        ASSERT_TRUE(WriteTone(longAudio, 10));
    }
    static QString longAudio;
};

QString AudioEndsWithTheImages::longAudio;

// A 10 s track with 1.52 s of images: the video ends with the last image,
// container and audio within one frame of it, and the audio fades out: its
// last tenth of a second is far quieter than its middle.
TEST_P(AudioEndsWithTheImages, InEveryContainerWithEitherEncoder) {
    const AudioEndCase& c = GetParam();
    ConversionSettings settings = Settings(c.format, c.encoder, false);
    settings.audioPath = longAudio;
    settings.audioEnd = AudioEnd::WithImages;
    const QString output = Convert(settings);
    ASSERT_FALSE(output.isEmpty()) << log.Text().toStdString();

    constexpr double kEnd = kFrames / 25.0;
    const testsupport::MediaInfo info = testsupport::ProbeMedia(output, true);
    ASSERT_TRUE(info.hasAudio);
    EXPECT_EQ(info.frameCount, kFrames);
    EXPECT_NEAR(info.duration, kEnd, c.tolerance);
    EXPECT_NEAR(info.audioDuration, kEnd, c.tolerance);

    const double middle = testsupport::MeanVolume(output, 0.2, 0.4);
    const double last = testsupport::MeanVolume(output, kEnd - 0.1, kEnd);
    EXPECT_GT(middle, -30) << "the tone before the fade";
    EXPECT_LT(last, middle - 15) << "middle " << middle << " dB, last " << last << " dB";
}

INSTANTIATE_TEST_SUITE_P(
    Containers, AudioEndsWithTheImages,
    ::testing::Values(
        AudioEndCase{"MP4", EncoderChoice::Software}, AudioEndCase{"MP4", EncoderChoice::OpenH264},
        AudioEndCase{"WEBM", EncoderChoice::Software}, AudioEndCase{"MKV", EncoderChoice::Software},
        AudioEndCase{"MKV", EncoderChoice::OpenH264}, AudioEndCase{"FLV", EncoderChoice::Software},
        AudioEndCase{"MOV", EncoderChoice::OpenH264}, AudioEndCase{"MPEG", EncoderChoice::OpenH264},
        // The audio codec's framing goes beyond a frame here: AVI can't
        // record MP3's encoder delay (1105 samples), which the last whole
        // frame of 1152 samples carries on; WMA packs 2048 samples a frame
        // and the ASF durations are rounded up around them.
        AudioEndCase{"AVI", EncoderChoice::Software, 0.1},
        AudioEndCase{"WMV", EncoderChoice::Software, 0.1}),
    [](const auto& info) {
        return std::string(info.param.format) +
               (info.param.encoder == EncoderChoice::OpenH264 ? "OpenH264" : "Software");
    });

// A track shorter than the images ends on its own, never padded nor cut; the
// fade belongs to the video's last second, so only the stretch of the track
// within it fades (from 0.52 s here).
TEST_F(EndToEnd, AShorterTrackEndsOnItsOwn) {
    ConversionSettings settings = Settings("MP4", EncoderChoice::Software, true);  // 1 s of tone
    settings.audioEnd = AudioEnd::WithImages;
    const QString output = Convert(settings);
    ASSERT_FALSE(output.isEmpty()) << log.Text().toStdString();
    const testsupport::MediaInfo info = testsupport::ProbeMedia(output, true);
    EXPECT_EQ(info.frameCount, kFrames);
    EXPECT_NEAR(info.audioDuration, 1.0, 0.04);
    const double before = testsupport::MeanVolume(output, 0.2, 0.4);
    const double fading = testsupport::MeanVolume(output, 0.85, 0.95);
    EXPECT_GT(before, -30);
    EXPECT_LT(fading, before - 2);
}

// A GIF with the palette made from its images: every frame there, at 25 per
// second, and flat colours shown as they are, where the fixed palette can
// only come near them.
TEST_F(EndToEnd, HighQualityGifKeepsItsFramesAndItsColours) {
    ConversionSettings settings = Settings("GIF", EncoderChoice::Software, false);
    const QString basic = Convert(settings);
    settings.gifQuality = GifQuality::High;
    const QString high = Convert(settings);
    ASSERT_FALSE(basic.isEmpty());
    ASSERT_FALSE(high.isEmpty()) << log.Text().toStdString();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("palettegen")));

    const testsupport::MediaInfo info = testsupport::ProbeMedia(high, true);
    EXPECT_EQ(info.videoCodec, QStringLiteral("gif"));
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.frameCount, kFrames);
    EXPECT_NEAR(info.duration, kFrames / 25.0, 0.04);
    const auto error = [](const QString& gif, double seconds, const QColor& colour) {
        const QImage frame = testsupport::FrameAt(gif, seconds);
        const QColor shown = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        return qAbs(shown.red() - colour.red()) + qAbs(shown.green() - colour.green()) +
               qAbs(shown.blue() - colour.blue());
    };
    for (int i = 0; i < kImages; ++i) {
        const double seconds = (i + 0.5) * kDurationMs / 1000.0;
        const QColor colour = QColor::fromHsv(i * 100, 200, 220);
        const int highError = error(high, seconds, colour);
        EXPECT_LE(highError, 6) << seconds;
        EXPECT_LT(highError, error(basic, seconds, colour)) << seconds;
    }
}

// MPEG with OpenH264 carries its timing: every picture has its timestamp, so
// ffprobe finds 25 frames per second and the whole length (it saw 1.3 s of a
// 3 s video before). ffprobe only estimates an MPEG's length from the
// timestamps it finds near the end.
TEST_F(EndToEnd, OpenH264MpegCarriesItsTiming) {
    const ImageFileList photos = Photos();
    ConversionSettings settings = Settings("MPEG", EncoderChoice::Software, false);
    settings.durationMs = 1000;
    const QString software = Convert(settings, photos);
    settings.encoder = EncoderChoice::OpenH264;
    const QString openH264 = Convert(settings, photos);
    ASSERT_FALSE(software.isEmpty());
    ASSERT_FALSE(openH264.isEmpty()) << log.Text().toStdString();
    const testsupport::MediaInfo reference = testsupport::ProbeMedia(software);
    const testsupport::MediaInfo info = testsupport::ProbeMedia(openH264, true);
    EXPECT_EQ(info.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(info.frameRate, 25);
    EXPECT_EQ(info.frameCount, kImages * 25);
    // Exact to the frame, where ffprobe's estimate of the Software MPEG (whose
    // pictures have timestamps through their own frame rate) reads a little
    // short of it.
    EXPECT_NEAR(info.duration, kImages, 0.04);
    EXPECT_GE(info.duration, reference.duration - 0.04);
}

// A failing encoder (H.264 can't go into WebM) leaves nothing behind, and a
// folder named like the output is neither chosen nor removed.
TEST_F(EndToEnd, AFailedRunRemovesItsOutputAndNothingElse) {
    ConversionSettings settings = Settings("WEBM", EncoderChoice::OpenH264, false);
    const QString folderNamedLikeTheOutput =
        QDir(settings.destinationFolder).filePath(QStringLiteral("Imagoreel.webm"));
    ASSERT_TRUE(QDir().mkpath(folderNamedLikeTheOutput));
    EXPECT_TRUE(Convert(settings).isEmpty());
    EXPECT_EQ(host.errors, QStringList{QStringLiteral("The file could not be created!")});
    ASSERT_EQ(host.details.size(), 1);
    EXPECT_FALSE(host.details[0].isEmpty());
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Imagoreel (2).webm")));
    EXPECT_EQ(QDir(settings.destinationFolder)
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Imagoreel.webm")});
    EXPECT_TRUE(QFileInfo(folderNamedLikeTheOutput).isDir());
}

// The disk fills up while the encoder writes (here a file size limit that the
// encoder inherits): the partial video goes, and the box carries the
// encoder's reason.
TEST_F(EndToEnd, AFullDiskWhileEncodingLeavesNoPartialVideo) {
    const ImageFileList photos = Photos();
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);  // stays ignored in the encoder
    for (const auto& [format, encoder] : {std::pair{"MP4", EncoderChoice::Software},
                                          {"MKV", EncoderChoice::OpenH264},
                                          {"GIF", EncoderChoice::Software}}) {
        host = {};
        // Set once every frame is staged, before the encoder starts.
        host.onProgress = [&](const testsupport::RecordingHost::Progress& p) {
            if (p.phase == ConversionPhase::Staging && p.done == p.total) {
                const rlimit small{32 * 1024, previous.rlim_max};
                setrlimit(RLIMIT_FSIZE, &small);
            }
        };
        ConversionSettings settings = Settings(format, encoder, false);
        const QString output = Convert(settings, photos);
        setrlimit(RLIMIT_FSIZE, &previous);
        EXPECT_TRUE(output.isEmpty()) << format;
        EXPECT_EQ(host.errors, QStringList{QStringLiteral("The file could not be created!")});
        ASSERT_EQ(host.details.size(), 1);
        EXPECT_TRUE(host.details[0].contains(QStringLiteral("File too large")))
            << host.details[0].toStdString();
        // The scaler's notice about the staged frames' pixel format says
        // nothing about the failure.
        EXPECT_FALSE(host.details[0].contains(QStringLiteral("swscaler")))
            << host.details[0].toStdString();
        EXPECT_TRUE(QDir(settings.destinationFolder)
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                        .isEmpty())
            << format;
    }
    signal(SIGXFSZ, previousHandler);
}

struct AudioCase {
    const char* name;
    const char* file;     // made by the test under this name; empty: a folder
    const char* message;  // after "The audio file <path>"
};

class AudioChecks : public EndToEnd, public ::testing::WithParamInterface<AudioCase> {};

// An audio file that can't serve is told before any image is staged.
TEST_P(AudioChecks, AreToldBeforeStaging) {
    const AudioCase& c = GetParam();
    QString audioPath = work.filePath(QString::fromLatin1(c.name));
    const QString kind = QString::fromLatin1(c.file);
    if (kind == QLatin1String("folder")) {
        ASSERT_TRUE(QDir().mkpath(audioPath));
    } else if (kind == QLatin1String("picture")) {
        ASSERT_TRUE(QFile::copy(images.At(0).path, audioPath));
    } else if (kind == QLatin1String("damaged") || kind == QLatin1String("empty")) {
        QFile file(audioPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("damaged")) file.write(QByteArray(4096, '\x5a'));
    } else if (kind == QLatin1String("pipe")) {
        ASSERT_TRUE(testsupport::MakeFifo(audioPath));
    }
    for (const char* format : {"MP4", "GIF"}) {
        host = {};
        ConversionSettings settings = Settings(format, EncoderChoice::OpenH264, false);
        settings.audioPath = audioPath;
        QString output;
        // A named pipe opened for reading would wait for a writer, beyond
        // any cancel.
        ASSERT_TRUE(testsupport::ReturnsWithoutHanging(
            [&] { output = Convert(settings); },
            [&] { testsupport::ReleaseFifoReaders(audioPath); }));
        if (qstrcmp(format, "GIF") == 0) {  // GIF takes no audio, so nothing is checked
            EXPECT_FALSE(output.isEmpty()) << log.Text().toStdString();
            continue;
        }
        EXPECT_TRUE(output.isEmpty());
        ASSERT_EQ(host.calls.size(), 3) << host.calls.join(u'\n').toStdString();
        EXPECT_EQ(host.calls.first(), QStringLiteral("busy on"));
        EXPECT_TRUE(host.calls[1].startsWith(QStringLiteral("error ERROR|The audio file ") +
                                             audioPath + QString::fromUtf8(c.message)))
            << host.calls[1].toStdString();
        EXPECT_EQ(host.calls.last(), QStringLiteral("busy off"));
        EXPECT_FALSE(QDir(settings.destinationFolder).exists());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, AudioChecks,
    ::testing::Values(AudioCase{"missing.mp3", "none", " does not exist."},
                      AudioCase{"folder.mp3", "folder", " is a folder, not an audio file."},
                      AudioCase{"pipe.mp3", "pipe", " is a named pipe, not an audio file."},
                      AudioCase{"empty.mp3", "empty", " is empty."},
                      AudioCase{"picture.mp3", "picture", " holds no audio."},
                      AudioCase{"damaged.mp3", "damaged",
                                " can't be read as audio: " /* then ffmpeg's own reason */}),
    [](const auto& info) {
        std::string name = info.param.file;
        name[0] = char(std::toupper(name[0]));
        return name;
    });

}  // namespace
