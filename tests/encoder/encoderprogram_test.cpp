// The encoder program end to end: the real program beside the executables, the system ffmpeg
// and ffprobe, on frames staged as the conversion stages them (JPEG quality 95, the last frame
// twice) and the command the conversion builds for them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "base/text.h"
#include "convert/conversiontypes.h"
#include "convert/encodercommand.h"
#include "convert/encoderprogress.h"
#include "show/showtimeline.h"
#include "support/formatnamed.h"
#include "support/imagefixtures.h"
#include "support/mediaprobe.h"
#include "support/processes.h"
#include "support/testpaths.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kTimeoutMs = 180000;

struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QString errorText;
};

QString Ffmpeg() {
    return u"/usr/bin/ffmpeg"_s;
}

class EncoderProgram : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Frames 0..count-1 of photo-like pictures and the copy of the last one.
    void StageFrames(int count, int width, int height) {
        for (int i = 0; i < count; ++i) {
            const QImage picture = testsupport::NoisePicture(width, height, quint32(i + 1));
            ASSERT_TRUE(testsupport::WriteBytes(Path(u"%1.jpg"_s.arg(i)),
                                                testsupport::JpegBytes(picture, 95)));
        }
        ASSERT_TRUE(QFile::copy(Path(u"%1.jpg"_s.arg(count - 1)), Path(u"%1.jpg"_s.arg(count))));
    }

    void MakeAudio(const QString& name, double seconds) {
        QProcess ffmpeg;
        ffmpeg.start(Ffmpeg(),
                     {u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                      u"sine=frequency=440:duration=%1"_s.arg(seconds), u"-y"_s, Path(name)});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    }

    // The command the conversion builds for images staged frames of durationMs each.
    static QStringList Command(int durationMs, int images, const QString& audio, bool openH264,
                               const QString& output) {
        ConversionSettings settings;
        settings.format = testsupport::FormatNamed(qPrintable(QFileInfo(output).suffix()));
        settings.encoder = openH264 ? EncoderChoice::OpenH264 : EncoderChoice::Software;
        settings.audioPath = audio;
        settings.durationMs = durationMs;
        return BuildEncoderCommand(settings, output, VideoFrameCount(images, durationMs)).arguments;
    }

    void Start(QProcess& process, const QStringList& args) const {
        process.setWorkingDirectory(dir.path());
        process.start(QDir(testsupport::BinDir()).filePath(u"ffmpeg"_s), args);
    }

    RunResult Run(const QStringList& args) const {
        QProcess process;
        Start(process, args);
        RunResult result;
        result.finished = process.waitForFinished(kTimeoutMs);
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.errorText = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Average PSNR of the video against the frames, read through the same filter chain.
    double Psnr(const QString& video, int durationMs) const {
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(dir.path());
        ffmpeg.start(
            Ffmpeg(),
            {u"-nostdin"_s, u"-i"_s, video, u"-r"_s, u"1/"_s + base::SecondsText(durationMs),
             u"-start_number"_s, u"0"_s, u"-i"_s, u"%d.jpg"_s, u"-lavfi"_s,
             u"[1:v]fps=25,format=yuv420p[ref];[0:v][ref]psnr"_s, u"-f"_s, u"null"_s, u"-"_s});
        if (!ffmpeg.waitForFinished(kTimeoutMs)) return 0;
        const auto match = QRegularExpression(u"PSNR .* average:([0-9.]+)"_s)
                               .match(QString::fromUtf8(ffmpeg.readAllStandardError()));
        return match.hasMatch() ? match.captured(1).toDouble() : 0;
    }

    QTemporaryDir dir;
};

class OpenH264Mp4 : public EncoderProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenH264Mp4, MatchesTheSoftwareTimingAndCarriesTheAudio) {
    const bool withAudio = GetParam();
    StageFrames(3, 160, 120);
    const QString audio = withAudio ? u"tune.wav"_s : QString();
    if (withAudio) MakeAudio(audio, 1.0);

    const RunResult software = Run(Command(500, 3, audio, false, Path(u"sw.mp4"_s)));
    ASSERT_TRUE(software.finished && software.exitCode == 0) << qPrintable(software.errorText);
    const RunResult openH264 = Run(Command(500, 3, audio, true, Path(u"oh.mp4"_s)));
    ASSERT_TRUE(openH264.finished && openH264.exitCode == 0) << qPrintable(openH264.errorText);

    const auto reference = testsupport::ProbeMedia(Path(u"sw.mp4"_s), true);
    const auto info = testsupport::ProbeMedia(Path(u"oh.mp4"_s), true);
    ASSERT_TRUE(reference.ok && info.ok);
    EXPECT_EQ(info.videoCodec, u"h264"_s);
    EXPECT_EQ(info.pixelFormat, u"yuv420p"_s);
    EXPECT_DOUBLE_EQ(info.frameRate, 25.0);
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.frameCount, reference.frameCount);
    EXPECT_EQ(info.frameCount, 3 * 25 / 2 + 1);  // three images of half a second, to the frame
    EXPECT_NEAR(info.videoDuration, reference.videoDuration, 0.001);
    EXPECT_EQ(info.hasAudio, withAudio);
    EXPECT_EQ(info.hasAudio, reference.hasAudio);
}

INSTANTIATE_TEST_SUITE_P(Audio, OpenH264Mp4, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAudio" : "Silent"; });

TEST_F(EncoderProgram, KeepsPhotoQualityAtTheSoftwareSize) {
    StageFrames(2, 1920, 1080);
    const int durationMs = 1000;  // as long as a default conversion shows a picture
    ASSERT_EQ(Run(Command(durationMs, 2, {}, false, u"sw.mp4"_s)).exitCode, 0);
    const RunResult result = Run(Command(durationMs, 2, {}, true, u"oh.mp4"_s));
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.errorText);

    const double psnr = Psnr(u"oh.mp4"_s, durationMs);
    const double sizeRatio =
        double(QFileInfo(Path(u"oh.mp4"_s)).size()) / double(QFileInfo(Path(u"sw.mp4"_s)).size());
    EXPECT_GE(psnr, 44.0);
    EXPECT_LE(sizeRatio, 1.5);
    RecordProperty("psnr", std::to_string(psnr));
    RecordProperty("size_ratio", std::to_string(sizeRatio));
}

struct ContainerCase {
    const char* format;
    bool audio;
};

// Every container of the product but WebM takes H.264 (GIF never gets -vcodec), with the same
// frames, frame rate and length as the Software encoder's video in it.
class OpenH264Container : public EncoderProgram,
                          public ::testing::WithParamInterface<ContainerCase> {};

TEST_P(OpenH264Container, HoldsTheFramesOfTheSoftwareVideo) {
    StageFrames(3, 160, 120);
    const QString audio = GetParam().audio ? u"tune.wav"_s : QString();
    if (GetParam().audio) MakeAudio(audio, 2.0);
    const QString format = QLatin1String(GetParam().format);
    // 3 x 0.52 s = 39 frames: the last image's frames end before a whole second.
    for (const bool openH264 : {false, true}) {
        const QString output = (openH264 ? u"oh."_s : u"sw."_s) + format;
        const RunResult result = Run(Command(520, 3, audio, openH264, output));
        ASSERT_EQ(result.exitCode, 0) << qPrintable(result.errorText);
    }
    const auto reference = testsupport::ProbeMedia(Path(u"sw."_s + format), true);
    const auto info = testsupport::ProbeMedia(Path(u"oh."_s + format), true);
    ASSERT_TRUE(reference.ok && info.ok);
    EXPECT_EQ(info.videoCodec, u"h264"_s);
    EXPECT_EQ(info.frameCount, 39);
    EXPECT_EQ(info.frameCount, reference.frameCount);
    EXPECT_DOUBLE_EQ(info.frameRate, 25.0);
    EXPECT_EQ(info.hasAudio, GetParam().audio);
    // In a program stream the Software encoder's small pictures partly go without timestamps
    // (the OpenH264 stream is padded against that), so there the length is that of the frames.
    const double videoDuration = format == u"mpeg"_s ? 39 / 25.0 : reference.videoDuration;
    EXPECT_NEAR(info.videoDuration, videoDuration, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenH264Container,
                         ::testing::Values(ContainerCase{"mp4", false}, ContainerCase{"mp4", true},
                                           ContainerCase{"mkv", false}, ContainerCase{"mkv", true},
                                           ContainerCase{"mov", false}, ContainerCase{"mov", true},
                                           ContainerCase{"flv", false}, ContainerCase{"flv", true},
                                           ContainerCase{"avi", false}, ContainerCase{"avi", true},
                                           ContainerCase{"mpeg", false},
                                           ContainerCase{"mpeg", true}, ContainerCase{"wmv", true}),
                         [](const auto& info) {
                             return std::string(info.param.format) +
                                    (info.param.audio ? "WithAudio" : "Silent");
                         });

// Without -vcodec libopenh264 the system ffmpeg runs the command itself.
TEST_F(EncoderProgram, SoftwareChoiceRunsTheSystemFfmpeg) {
    StageFrames(2, 160, 120);
    for (const QString& output : {u"sw.mp4"_s, u"sw.gif"_s}) {
        const RunResult result = Run(Command(200, 2, {}, false, output));
        ASSERT_EQ(result.exitCode, 0) << qPrintable(result.errorText);
        EXPECT_FALSE(result.errorText.contains(u"OpenH264 encoder"_s));
    }
    // libx264 signs its stream; our own pipeline never does.
    QFile mp4(Path(u"sw.mp4"_s));
    ASSERT_TRUE(mp4.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mp4.readAll().contains("x264 - core"));
    EXPECT_EQ(testsupport::ProbeMedia(Path(u"sw.gif"_s)).videoCodec, u"gif"_s);
}

TEST_F(EncoderProgram, WebmFailsAsFfmpegWouldAndLeavesNoFile) {
    StageFrames(2, 160, 120);
    const RunResult result = Run(Command(2000, 2, {}, true, u"out.webm"_s));
    ASSERT_TRUE(result.finished);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(u"WebM"_s)) << qPrintable(result.errorText);
    EXPECT_TRUE(
        result.errorText.contains(u"OpenH264 encoder: writing the output (ffmpeg) failed"_s))
        << qPrintable(result.errorText);
    EXPECT_FALSE(QFileInfo::exists(Path(u"out.webm"_s)));
}

TEST_F(EncoderProgram, MissingAudioFileFails) {
    StageFrames(2, 160, 120);
    const RunResult result = Run(Command(1000, 2, u"missing.mp3"_s, true, u"out.mp4"_s));
    ASSERT_TRUE(result.finished);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(u"missing.mp3"_s)) << qPrintable(result.errorText);
    EXPECT_TRUE(result.errorText.contains(u"OpenH264 encoder: writing the output"_s));
    EXPECT_FALSE(QFileInfo::exists(Path(u"out.mp4"_s)));
}

// A disk that fills up under the muxer (here a file size limit it inherits), also when only the
// end of the file no longer fits, where ffmpeg itself still ends with status 0: the program
// fails and removes the unfinished file.
TEST_F(EncoderProgram, OutputThatCantBeFinishedFails) {
    StageFrames(3, 320, 240);
    for (const QString& output : {u"out.mkv"_s, u"out.mp4"_s}) {
        QProcess process;
        process.setChildProcessModifier([] {
            const rlimit small{16 * 1024, 16 * 1024};
            setrlimit(RLIMIT_FSIZE, &small);
            signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        });
        Start(process, Command(500, 3, {}, true, output));
        ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
        const QString errorText = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 1) << qPrintable(errorText);
        EXPECT_TRUE(errorText.contains(u"writing the output (ffmpeg) failed"_s))
            << qPrintable(errorText);
        EXPECT_FALSE(QFileInfo::exists(Path(output))) << qPrintable(output);
    }
}

TEST_F(EncoderProgram, MalformedCommandsFailCleanly) {
    const struct {
        QStringList args;
        bool withFrames;
        const char* message;
    } cases[] = {
        {{u"-vcodec"_s, u"libopenh264"_s, u"out.mp4"_s}, true, "invalid command"},
        {{u"-vcodec"_s, u"libopenh264"_s, u"-r"_s, u"1/1"_s, u"-i"_s}, true, "invalid command"},
        {{u"-i"_s, u"%d.jpg"_s, u"-vcodec"_s, u"libopenh264"_s}, true, "invalid command"},
        {Command(1000, 2, {}, true, u"out.mp4"_s), false, "reading the frames (ffmpeg) failed"},
    };
    for (const auto& c : cases) {
        QTemporaryDir fresh;
        dir.swap(fresh);
        if (c.withFrames) StageFrames(2, 64, 48);
        const RunResult result = Run(c.args);
        ASSERT_TRUE(result.finished) << qPrintable(c.args.join(u' '));
        EXPECT_EQ(result.exitCode, 1) << qPrintable(result.errorText);
        EXPECT_TRUE(result.errorText.contains(QLatin1String(c.message)))
            << qPrintable(result.errorText);
        EXPECT_FALSE(QFileInfo::exists(Path(u"out.mp4"_s)));
    }
}

TEST_F(EncoderProgram, FrameSizesOpenH264CantEncodeFailWithAReason) {
    const struct {
        int width;
        int height;
        const char* message;
    } cases[] = {
        {4112, 2304, "beyond what OpenH264 encodes"},
        {162, 121, "not even"},
    };
    for (const auto& c : cases) {
        QTemporaryDir fresh;
        dir.swap(fresh);
        ASSERT_TRUE(testsupport::WriteBytes(
            Path(u"0.jpg"_s),
            testsupport::JpegBytes(testsupport::QuarterPicture(c.width, c.height), 95)));
        const RunResult result = Run(Command(40, 1, {}, true, u"out.mp4"_s));
        ASSERT_TRUE(result.finished);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.errorText.contains(u"encoding (OpenH264) failed"_s));
        EXPECT_TRUE(result.errorText.contains(QLatin1String(c.message)))
            << qPrintable(result.errorText);
        EXPECT_FALSE(QFileInfo::exists(Path(u"out.mp4"_s)));
    }
}

// The largest frame count of the status lines in text ("frame=  123 ..."), or -1.
long long LastFrameCount(const QString& text) {
    long long count = -1;
    static const QRegularExpression status(u"frame=\\s*(\\d+)"_s);
    for (const auto& match : status.globalMatch(text)) {
        count = std::max(count, match.captured(1).toLongLong());
    }
    return count;
}

// Reads the program's messages until the muxer has counted `frames` frames
// (a minute at most, which only a hang reaches) and returns what was read.
QString ReadUntilFrameCount(QProcess& process, long long frames) {
    QString errorText;
    QElapsedTimer clock;
    clock.start();
    while (LastFrameCount(errorText) < frames && clock.elapsed() < 60000) {
        process.waitForReadyRead(100);
        errorText += QString::fromUtf8(process.readAllStandardError());
    }
    return errorText;
}

// The picture each frame of a video shows, for pictures of one flat grey each (see
// StageGreys): the frames decoded as they are stored, each reduced to its mean grey.
QList<int> PicturePerFrame(const QString& video) {
    QProcess ffmpeg;
    ffmpeg.start(Ffmpeg(), {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, video, u"-fps_mode"_s,
                            u"passthrough"_s, u"-vf"_s, u"scale=1:1,format=gray"_s, u"-f"_s,
                            u"rawvideo"_s, u"pipe:1"_s});
    QList<int> pictures;
    if (!ffmpeg.waitForFinished(kTimeoutMs) || ffmpeg.exitCode() != 0) return pictures;
    for (const char grey : ffmpeg.readAllStandardOutput()) {
        pictures << qRound((static_cast<unsigned char>(grey) - 24) / 16.0);
    }
    return pictures;
}

struct TimingCase {
    int durationMs;
    int images;
};

// Each picture fills exactly the frames it fills in the Software encoder's video, where ffmpeg's
// fps filter repeats the pictures: the same count per picture, the same total.
class FrameTiming : public EncoderProgram, public ::testing::WithParamInterface<TimingCase> {
protected:
    // Pictures of one flat grey each, 16 levels apart, and the copy of the last one.
    void StageGreys(int count) {
        for (int i = 0; i <= count; ++i) {
            QImage picture(64, 48, QImage::Format_RGB32);
            const int grey = 24 + 16 * std::min(i, count - 1);
            picture.fill(QColor(grey, grey, grey));
            ASSERT_TRUE(testsupport::WriteBytes(Path(u"%1.jpg"_s.arg(i)),
                                                testsupport::JpegBytes(picture, 95)));
        }
    }
};

TEST_P(FrameTiming, MatchesTheSoftwareVideoFrameByFrame) {
    const auto [durationMs, images] = GetParam();
    StageGreys(images);
    for (const bool openH264 : {false, true}) {
        const RunResult result =
            Run(Command(durationMs, images, {}, openH264, openH264 ? u"oh.mp4"_s : u"sw.mp4"_s));
        ASSERT_EQ(result.exitCode, 0) << qPrintable(result.errorText);
    }
    const QList<int> reference = PicturePerFrame(Path(u"sw.mp4"_s));
    EXPECT_EQ(reference.size(), VideoFrameCount(images, durationMs));
    EXPECT_EQ(PicturePerFrame(Path(u"oh.mp4"_s)), reference);
}

INSTANTIATE_TEST_SUITE_P(
    Durations, FrameTiming,
    ::testing::Values(TimingCase{40, 1}, TimingCase{40, 6}, TimingCase{60, 5}, TimingCase{77, 7},
                      TimingCase{100, 3}, TimingCase{333, 4}, TimingCase{500, 3},
                      TimingCase{1000, 1}, TimingCase{1500, 2}, TimingCase{2040, 3}),
    [](const auto& info) {
        return std::to_string(info.param.durationMs) + "ms" + std::to_string(info.param.images);
    });

// The status lines that the window and imagoreel-cli read count the video's frames and time,
// not the pictures that are read: every one agrees with 25 frames a second, and the last one
// stands at the video's end.
TEST_F(EncoderProgram, StatusLinesCountVideoFrames) {
    StageFrames(5, 160, 120);
    const RunResult result = Run(Command(1000, 5, {}, true, u"out.mp4"_s));
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.errorText);

    static const QRegularExpression status(u"frame=\\s*(\\d+).*time=(\\d+):(\\d+):([\\d.]+)"_s);
    int lines = 0;
    for (const QString& line : result.errorText.split(QRegularExpression(u"[\\r\\n]"_s))) {
        const auto match = status.match(line);
        if (!match.hasMatch()) continue;
        ++lines;
        const double seconds = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60 +
                               match.captured(4).toDouble();
        EXPECT_NEAR(seconds, match.captured(1).toInt() / 25.0, 0.05) << qPrintable(line);
    }
    EXPECT_GE(lines, 1);
    EXPECT_EQ(LastFrameCount(result.errorText), 125);
    EncoderProgress progress;
    progress.Feed(result.errorText);
    EXPECT_NEAR(progress.PositionMs(), 5000, 40);
}

// The children of a process, with their command lines.
QList<QPair<qint64, QString>> Children(qint64 pid) {
    QList<QPair<qint64, QString>> children;
    QFile list(u"/proc/%1/task/%1/children"_s.arg(pid));
    if (!list.open(QIODevice::ReadOnly)) return children;
    for (const QByteArray& id : list.readAll().split(' ')) {
        if (id.trimmed().isEmpty()) continue;
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(QString::fromLatin1(id.trimmed())));
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        children.append(
            {id.trimmed().toLongLong(), QString::fromUtf8(cmdline.readAll().replace('\0', ' '))});
    }
    return children;
}

struct ChildDeath {
    const char* name;
    const char* marker;  // part of the child's command line
    const char* stage;   // the stage the program names
};

class ChildDiesEarly : public EncoderProgram, public ::testing::WithParamInterface<ChildDeath> {};

// Each picture is held for 10000 s, far longer than the test waits: the program spends its
// time writing repeats of the first picture while the reader waits to hand over the next one
// (a 1280 x 720 frame does not fit into the pipe).
constexpr int kLongHoldMs = 10'000'000;

TEST_P(ChildDiesEarly, ProgramEndsWithoutOutput) {
    StageFrames(2, 1280, 720);
    QProcess process;
    Start(process, Command(kLongHoldMs, 2, {}, true, u"out.mp4"_s));
    ASSERT_TRUE(process.waitForStarted());

    // Once the frames flow, as the muxer counts them.
    QString errorText = ReadUntilFrameCount(process, 1);
    ASSERT_GE(LastFrameCount(errorText), 1) << qPrintable(errorText);
    qint64 victim = 0;
    for (const auto& [pid, cmdline] : Children(process.processId())) {
        if (cmdline.contains(QLatin1String(GetParam().marker))) victim = pid;
    }
    ASSERT_NE(victim, 0) << "the child never appeared";
    ASSERT_TRUE(testsupport::IsRunning(victim)) << "the child ended before the test could kill it";
    ASSERT_EQ(kill(pid_t(victim), SIGKILL), 0);

    ASSERT_TRUE(process.waitForFinished(30000)) << "the program hangs";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    errorText += QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errorText.contains(QLatin1String(GetParam().stage))) << qPrintable(errorText);
    EXPECT_TRUE(Children(process.processId()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path(u"out.mp4"_s)));
}

// A cancelled conversion ends the program with SIGTERM (imagoreel-cli passes on Ctrl+C as
// SIGINT): in the middle of a picture's repeats it ends its children and removes the unfinished
// output rather than letting the muxer close a shortened file, and leaves nothing else behind.
class StopSignal : public EncoderProgram, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignal, EndsChildrenAndRemovesTheOutputDuringAHold) {
    StageFrames(2, 640, 360);
    const QStringList staged = QDir(dir.path()).entryList(QDir::Files);
    QProcess process;
    Start(process, Command(kLongHoldMs, 2, {}, true, u"out.mp4"_s));
    ASSERT_TRUE(process.waitForStarted());
    // Well into the first picture's repeats, as the muxer counts them.
    QString errorText = ReadUntilFrameCount(process, 500);
    ASSERT_GE(LastFrameCount(errorText), 500) << qPrintable(errorText);
    const QList<qint64> children = testsupport::Descendants(process.processId());
    ASSERT_FALSE(children.isEmpty());
    ASSERT_EQ(kill(pid_t(process.processId()), GetParam()), 0);

    ASSERT_TRUE(process.waitForFinished(30000)) << "the program hangs";
    errorText += QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << qPrintable(errorText);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(errorText.contains(u"stopped by a signal"_s)) << qPrintable(errorText);
    for (const qint64 child : children) EXPECT_FALSE(testsupport::IsRunning(child)) << child;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), staged);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM ? "Terminate" : "Interrupt");
                         });

INSTANTIATE_TEST_SUITE_P(
    Children, ChildDiesEarly,
    ::testing::Values(ChildDeath{"Reader", "yuv4mpegpipe", "reading the frames (ffmpeg) failed"},
                      ChildDeath{"Muxer", "pipe:0", "writing the output (ffmpeg) failed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
