// Whole conversions whose frames are rendered (a transition or motion chosen),
// with the encoder program the build places beside the executables, checked
// with ffprobe.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "convert/conversionlog.h"
#include "convert/encodercommand.h"
#include "convert/runconversion.h"
#include "imagelist/imagefilelist.h"
#include "show/showtimeline.h"
#include "support/formatnamed.h"
#include "support/imagefixtures.h"
#include "support/mediaprobe.h"
#include "support/recordinghost.h"
#include "support/testpaths.h"

namespace {

constexpr int kImages = 3;
constexpr int kDurationMs = 500;
constexpr int kFrames = 38;  // 3 x 500 ms at 25 frames per second, to the nearest frame
const QColor kColours[kImages] = {QColor(220, 40, 40), QColor(40, 40, 220), QColor(40, 200, 40)};

class ShowConversion : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kImages; ++i) {
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(kColours[i]);
            const QString path = work.filePath(QStringLiteral("image %1.png").arg(i));
            ASSERT_TRUE(image.save(path));
            images.Append({{path}, 320, 240});
        }
    }

    ConversionSettings Settings(const char* format, EncoderChoice encoder) const {
        ConversionSettings s;
        s.format = testsupport::FormatNamed(format);
        s.encoder = encoder;
        s.durationMs = kDurationMs;
        s.resolution = Resolution::Custom;  // the pictures' own size
        s.destinationFolder = work.filePath(QStringLiteral("videos"));
        s.transition = Transition::Crossfade;
        return s;
    }

    ConversionOutcome Run(const ConversionSettings& settings) {
        ConversionPlaces places;
        places.programFolder = testsupport::BinDir();
        places.appDataFolder = work.filePath(QStringLiteral("appdata"));
        return RunConversion(images, settings, QStringLiteral("ZELPRAM"),
                             QStringLiteral("Imagoreel"), host, log, places);
    }

    // A tone of the given length in seconds, as the settings' audio track.
    void AddTone(ConversionSettings& settings, int seconds) const {
        const QString audio = work.filePath(QStringLiteral("tone.wav"));
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=duration=%1").arg(seconds), audio}),
            0);
        settings.audioPath = audio;
    }

    QString Output(const char* format) const {
        return work.filePath(QStringLiteral("videos/Imagoreel.") +
                             QString::fromLatin1(format).toLower());
    }

    // Every file below a folder.
    static QStringList FilesIn(const QString& folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        return files;
    }
    // The working folder, which a conversion removes on every way out.
    bool WorkingFolderLeft() const {
        return QFileInfo::exists(work.filePath(QStringLiteral("appdata/ZELPRAM/Imagoreel/temp")));
    }

    QTemporaryDir work;
    ImageFileList images;
    testsupport::RecordingHost host;
    TextConversionLog log;
};

struct ShowCase {
    const char* name;
    const char* format;
    EncoderChoice encoder;
    Transition transition;
    Motion motion;
    bool withAudio;
};

class EveryShow : public ShowConversion, public ::testing::WithParamInterface<ShowCase> {};

// The video lasts images x duration, frame for frame, whatever the format,
// encoder, transition or motion; the log starts with the command that ran.
TEST_P(EveryShow, LastsAsLongAsWithoutTransitions) {
    const ShowCase& c = GetParam();
    ConversionSettings settings = Settings(c.format, c.encoder);
    settings.transition = c.transition;
    settings.motion = c.motion;
    if (c.withAudio) AddTone(settings, 1);
    ASSERT_EQ(Run(settings), ConversionOutcome::Succeeded) << log.Text().toStdString();
    EXPECT_TRUE(log.Text().startsWith(BuildStreamCommand(settings, Output(c.format), kFrames).text +
                                      QLatin1Char('\n')));

    const testsupport::MediaInfo info = testsupport::ProbeMedia(Output(c.format), true);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_EQ(info.frameCount, kFrames);
    EXPECT_EQ(info.frameRate, 25);
    EXPECT_EQ(info.hasAudio, c.withAudio);
    if (UsesOpenH264(settings)) {
        EXPECT_EQ(info.videoCodec, QStringLiteral("h264"));
    }
    EXPECT_FALSE(WorkingFolderLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Shows, EveryShow,
    ::testing::Values(ShowCase{"Mp4OpenH264Crossfade", "MP4", EncoderChoice::OpenH264,
                               Transition::Crossfade, Motion::None, false},
                      ShowCase{"MkvOpenH264PanZoomAudio", "MKV", EncoderChoice::OpenH264,
                               Transition::None, Motion::PanAndZoom, true},
                      ShowCase{"MpegOpenH264Slide", "MPEG", EncoderChoice::OpenH264,
                               Transition::Slide, Motion::None, false},
                      ShowCase{"Mp4SoftwareWipePanZoom", "MP4", EncoderChoice::Software,
                               Transition::Wipe, Motion::PanAndZoom, true},
                      ShowCase{"WebmSoftwareFade", "WEBM", EncoderChoice::Software,
                               Transition::FadeThroughBlack, Motion::None, false},
                      ShowCase{"AviSoftwareCrossfade", "AVI", EncoderChoice::Software,
                               Transition::Crossfade, Motion::None, false},
                      ShowCase{"GifCrossfadePanZoom", "GIF", EncoderChoice::OpenH264,
                               Transition::Crossfade, Motion::PanAndZoom, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Half way through a crossfade the video shows both pictures mixed; before
// and after it each picture whole.
TEST_F(ShowConversion, CrossfadeMixesThePicturesInTheVideo) {
    ASSERT_EQ(Run(Settings("MP4", EncoderChoice::OpenH264)), ConversionOutcome::Succeeded);
    const QImage before = testsupport::FrameAt(Output("MP4"), 0.1);
    const QImage middle = testsupport::FrameAt(Output("MP4"), 0.5);
    const QImage after = testsupport::FrameAt(Output("MP4"), 0.7);
    ASSERT_FALSE(middle.isNull());
    const QPoint centre(160, 120);
    EXPECT_TRUE(testsupport::Near(before.pixelColor(centre), kColours[0], 16));
    EXPECT_TRUE(testsupport::Near(after.pixelColor(centre), kColours[1], 16));
    const QColor mean((kColours[0].red() + kColours[1].red()) / 2,
                      (kColours[0].green() + kColours[1].green()) / 2,
                      (kColours[0].blue() + kColours[1].blue()) / 2);
    EXPECT_TRUE(testsupport::Near(middle.pixelColor(centre), mean, 24))
        << middle.pixelColor(centre).name().toStdString();
}

// A picture that can't be read gets its error box and is left out; the
// video holds the others for their whole duration.
TEST_F(ShowConversion, AFailedPictureIsReportedAndLeftOut) {
    ASSERT_TRUE(testsupport::WriteBytes(images.At(1).path, "not a picture"));
    ConversionSettings settings = Settings("MP4", EncoderChoice::OpenH264);
    settings.motion = Motion::PanAndZoom;
    ASSERT_EQ(Run(settings), ConversionOutcome::Succeeded) << log.Text().toStdString();
    EXPECT_EQ(host.errors,
              QList<QString>{images.At(1).path + QStringLiteral(" is NOT a valid image file!")});
    EXPECT_EQ(testsupport::ProbeMedia(Output("MP4"), true).frameCount,
              VideoFrameCount(2, kDurationMs));
}

// With the audio set to end with the images, a picture left out shortens the
// audio too: it ends (faded) with the last frame, not a duration later, and
// the log shows the second command that ended it. (Within an audio frame or
// two: WMV's are 46 ms long.)
TEST_F(ShowConversion, AudioEndsWithTheFramesOfTheShownPictures) {
    ASSERT_TRUE(testsupport::WriteBytes(images.At(2).path, "not a picture"));
    QStringList made;
    for (const char* format : {"MP4", "WMV"}) {
        SCOPED_TRACE(format);
        ConversionSettings settings = Settings(format, EncoderChoice::OpenH264);
        AddTone(settings, 5);
        settings.audioEnd = AudioEnd::WithImages;
        ASSERT_EQ(Run(settings), ConversionOutcome::Succeeded) << log.Text().toStdString();
        EXPECT_TRUE(log.Text().contains(QStringLiteral(" -c:v copy -af ")));

        const testsupport::MediaInfo info = testsupport::ProbeMedia(Output(format), true);
        ASSERT_TRUE(info.ok);
        EXPECT_EQ(info.frameCount, VideoFrameCount(2, kDurationMs));
        EXPECT_TRUE(info.hasAudio);
        EXPECT_NEAR(info.audioDuration, 1.0, 0.1) << log.Text().toStdString();
        EXPECT_FALSE(WorkingFolderLeft());
        // Only the videos: nothing of a first pass is left beside them.
        made << Output(format);
        QStringList files = FilesIn(work.filePath(QStringLiteral("videos")));
        files.sort();
        EXPECT_EQ(files, made);
        host.errors.clear();
    }
}

// A high-quality GIF's palette is made first, in a run of its own that the
// log shows first, from one frame of each picture; then the show's frames go
// through it. A picture that fails gets one box, not one for each run.
TEST_F(ShowConversion, HighQualityGifMakesItsPaletteFromThePicturesFirst) {
    ASSERT_TRUE(testsupport::WriteBytes(images.At(1).path, "not a picture"));
    ConversionSettings settings = Settings("GIF", EncoderChoice::OpenH264);
    settings.gifQuality = GifQuality::High;
    settings.motion = Motion::PanAndZoom;
    ASSERT_EQ(Run(settings), ConversionOutcome::Succeeded) << log.Text().toStdString();

    const QString palette =
        work.filePath(QStringLiteral("appdata/ZELPRAM/Imagoreel/temp/palette.png"));
    EXPECT_TRUE(log.Text().startsWith(BuildPaletteCommand(palette).text + QLatin1Char('\n')));
    EXPECT_TRUE(log.Text().contains(
        QLatin1Char('\n') + BuildStreamCommand(settings, Output("GIF"), kFrames, palette).text +
        QLatin1Char('\n')));
    EXPECT_EQ(host.errors,
              QList<QString>{images.At(1).path + QStringLiteral(" is NOT a valid image file!")});

    EXPECT_EQ(testsupport::ProbeMedia(Output("GIF"), true).frameCount,
              VideoFrameCount(2, kDurationMs));
    const QImage first = testsupport::FrameAt(Output("GIF"), 0.1);
    const QImage last = testsupport::FrameAt(Output("GIF"), 0.9);
    ASSERT_FALSE(last.isNull());
    EXPECT_TRUE(testsupport::Near(first.pixelColor(160, 120), kColours[0], 16));
    EXPECT_TRUE(testsupport::Near(last.pixelColor(160, 120), kColours[2], 16));
    EXPECT_FALSE(WorkingFolderLeft());
}

// Pictures with durations of their own are rendered, each for its own time:
// the video lasts the sum to the frame in every format, and each picture is
// on screen when its time says.
TEST_F(ShowConversion, OwnDurationsAddUpInEveryFormat) {
    images.At(0).durationMs = 1200;
    images.At(2).durationMs = 300;     // the middle one keeps the show's 500 ms
    constexpr qint64 kOwnFrames = 50;  // 2000 ms
    for (const char* format : {"MP4", "WEBM", "MKV", "FLV", "MOV", "AVI", "MPEG", "WMV", "GIF"}) {
        SCOPED_TRACE(format);
        // WebM takes no H.264.
        ConversionSettings settings =
            Settings(format, QByteArray(format) == "WEBM" ? EncoderChoice::Software
                                                          : EncoderChoice::OpenH264);
        settings.transition = Transition::None;
        ASSERT_EQ(Run(settings), ConversionOutcome::Succeeded) << log.Text().toStdString();
        EXPECT_TRUE(log.Text().startsWith(
            BuildStreamCommand(settings, Output(format), kOwnFrames).text + QLatin1Char('\n')));
        EXPECT_EQ(testsupport::ProbeMedia(Output(format), true).frameCount, kOwnFrames);
    }
    // At 1.1 s the first picture still shows, at 1.3 s the second, at 1.8 s the third.
    const QPoint centre(160, 120);
    for (const auto& [seconds, colour] :
         {std::pair{1.1, kColours[0]}, {1.3, kColours[1]}, {1.8, kColours[2]}}) {
        const QImage frame = testsupport::FrameAt(Output("MP4"), seconds);
        ASSERT_FALSE(frame.isNull());
        EXPECT_TRUE(testsupport::Near(frame.pixelColor(centre), colour, 16)) << seconds;
    }
}

// Fitted to the track, the pictures without their own duration share what
// the own durations leave of it, and the video ends with the music within a
// frame; where the share is the same for all, the frames are staged as ever.
TEST_F(ShowConversion, PicturesFitTheTrack) {
    struct Fit {
        int ownFirst;
        const char* firstCommandPart;
    };
    for (const Fit& fit : {Fit{0, " -r 1/1 "}, Fit{1500, " -f yuv4mpegpipe "}}) {
        SCOPED_TRACE(fit.ownFirst);
        images.At(0).durationMs = fit.ownFirst;
        ConversionSettings settings = Settings("MP4", EncoderChoice::OpenH264);
        settings.transition = Transition::None;
        AddTone(settings, 3);
        settings.audioEnd = AudioEnd::FitToTrack;
        ASSERT_EQ(Run(settings), ConversionOutcome::Succeeded) << log.Text().toStdString();
        EXPECT_TRUE(log.Text()
                        .section(QLatin1Char('\n'), 0, 0)
                        .contains(QLatin1String(fit.firstCommandPart)))
            << log.Text().toStdString();
        const testsupport::MediaInfo info = testsupport::ProbeMedia(Output("MP4"), true);
        EXPECT_NEAR(double(info.frameCount), 75.0, 1.0);
        EXPECT_NEAR(info.audioDuration, 3.0, 0.05);
        ASSERT_TRUE(QFile::remove(Output("MP4")));
    }
    // A track too short for the pictures is refused before anything is made.
    images.At(0).durationMs = 2990;
    ConversionSettings settings = Settings("MP4", EncoderChoice::OpenH264);
    AddTone(settings, 3);
    settings.audioEnd = AudioEnd::FitToTrack;
    EXPECT_EQ(Run(settings), ConversionOutcome::Failed);
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(
        host.errors.front().startsWith(QStringLiteral("The audio track (3 s) is too short")))
        << host.errors.front().toStdString();
    EXPECT_TRUE(FilesIn(work.filePath(QStringLiteral("videos"))).isEmpty());
    EXPECT_FALSE(WorkingFolderLeft());
}

// Cancelled while a transition is being rendered, the conversion leaves no
// output file and no working files behind.
TEST_F(ShowConversion, CancelMidTransitionLeavesNothingBehind) {
    ConversionSettings settings = Settings("MP4", EncoderChoice::OpenH264);
    settings.durationMs = 20000;  // long enough for the cancel to come within it
    settings.transitionMs = 10000;
    settings.motion = Motion::PanAndZoom;
    // The first transition runs from 15 s to 25 s of the video.
    host.cancelWhen = [&] {
        return !host.progress.isEmpty() &&
               host.progress.last().phase == ConversionPhase::Encoding &&
               host.progress.last().done >= 16000;
    };
    EXPECT_EQ(Run(settings), ConversionOutcome::Cancelled) << log.Text().toStdString();
    EXPECT_LT(host.progress.last().done, 25000);
    EXPECT_TRUE(FilesIn(work.filePath(QStringLiteral("videos"))).isEmpty());
    EXPECT_FALSE(WorkingFolderLeft());
}

}  // namespace
