// The encoder program end to end: the real program beside the executables, the system ffmpeg
// and ffprobe, on frames staged as the conversion stages them (JPEG quality 95, the last frame
// twice).
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "support/imagefixtures.h"
#include "support/mediaprobe.h"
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

    // The command line the conversion composes for these choices.
    static QStringList Command(const QString& seconds, const QString& audio, bool openH264,
                               const QString& output) {
        QStringList args = {u"-r"_s, u"1/"_s + seconds, u"-start_number"_s,
                            u"0"_s,  u"-i"_s,           u"%d.jpg"_s};
        if (!audio.isEmpty()) args << u"-i"_s << audio;
        if (openH264) args << u"-vcodec"_s << u"libopenh264"_s;
        return args << u"-vf"_s << u"fps=25,format=yuv420p"_s << u"-y"_s << output;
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
    double Psnr(const QString& video, const QString& seconds) const {
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(dir.path());
        ffmpeg.start(Ffmpeg(), {u"-nostdin"_s, u"-i"_s, video, u"-r"_s, u"1/"_s + seconds,
                                u"-start_number"_s, u"0"_s, u"-i"_s, u"%d.jpg"_s, u"-lavfi"_s,
                                u"[1:v]fps=25,format=yuv420p[ref];[0:v][ref]psnr"_s, u"-f"_s,
                                u"null"_s, u"-"_s});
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

    const RunResult software = Run(Command(u"0.5"_s, audio, false, Path(u"sw.mp4"_s)));
    ASSERT_TRUE(software.finished && software.exitCode == 0) << qPrintable(software.errorText);
    const RunResult openH264 = Run(Command(u"0.5"_s, audio, true, Path(u"oh.mp4"_s)));
    ASSERT_TRUE(openH264.finished && openH264.exitCode == 0) << qPrintable(openH264.errorText);

    const auto reference = testsupport::ProbeMedia(Path(u"sw.mp4"_s), true);
    const auto info = testsupport::ProbeMedia(Path(u"oh.mp4"_s), true);
    ASSERT_TRUE(reference.ok && info.ok);
    EXPECT_EQ(info.videoCodec, u"h264"_s);
    EXPECT_EQ(info.pixelFormat, u"yuv420p"_s);
    EXPECT_DOUBLE_EQ(info.frameRate, 25.0);
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.frameCount, reference.frameCount);
    EXPECT_EQ(info.frameCount, 4 * 25 / 2);  // four frame files of half a second
    EXPECT_NEAR(info.videoDuration, reference.videoDuration, 0.001);
    EXPECT_EQ(info.hasAudio, withAudio);
    EXPECT_EQ(info.hasAudio, reference.hasAudio);
}

INSTANTIATE_TEST_SUITE_P(Audio, OpenH264Mp4, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAudio" : "Silent"; });

TEST_F(EncoderProgram, KeepsPhotoQualityAtTheSoftwareSize) {
    StageFrames(2, 1920, 1080);
    const QString seconds = u"1"_s;  // as long as a default conversion shows a picture
    ASSERT_EQ(Run(Command(seconds, {}, false, u"sw.mp4"_s)).exitCode, 0);
    const RunResult result = Run(Command(seconds, {}, true, u"oh.mp4"_s));
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.errorText);

    const double psnr = Psnr(u"oh.mp4"_s, seconds);
    const double sizeRatio =
        double(QFileInfo(Path(u"oh.mp4"_s)).size()) / double(QFileInfo(Path(u"sw.mp4"_s)).size());
    EXPECT_GE(psnr, 44.0);
    EXPECT_LE(sizeRatio, 1.5);
    RecordProperty("psnr", std::to_string(psnr));
    RecordProperty("size_ratio", std::to_string(sizeRatio));
}

// Every container of the product but WebM takes H.264 (MP4 above, GIF never gets -vcodec).
class OpenH264Container : public EncoderProgram,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(OpenH264Container, TakesTheH264Stream) {
    StageFrames(2, 160, 120);
    MakeAudio(u"tune.wav"_s, 0.5);
    const QString output = u"out."_s + QLatin1String(GetParam());
    const RunResult result = Run(Command(u"0.2"_s, u"tune.wav"_s, true, output));
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.errorText);
    const auto info = testsupport::ProbeMedia(Path(output), true);
    EXPECT_EQ(info.videoCodec, u"h264"_s);
    EXPECT_EQ(info.frameCount, 15);
    EXPECT_TRUE(info.hasAudio);
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenH264Container,
                         ::testing::Values("mkv", "flv", "mov", "avi", "mpeg", "wmv"));

// Without -vcodec libopenh264 the system ffmpeg runs the command itself.
TEST_F(EncoderProgram, SoftwareChoiceRunsTheSystemFfmpeg) {
    StageFrames(2, 160, 120);
    for (const QString& output : {u"sw.mp4"_s, u"sw.gif"_s}) {
        const RunResult result = Run(Command(u"0.2"_s, {}, false, output));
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
    const RunResult result = Run(Command(u"2"_s, {}, true, u"out.webm"_s));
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
    const RunResult result = Run(Command(u"1"_s, u"missing.mp3"_s, true, u"out.mp4"_s));
    ASSERT_TRUE(result.finished);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errorText.contains(u"missing.mp3"_s)) << qPrintable(result.errorText);
    EXPECT_TRUE(result.errorText.contains(u"OpenH264 encoder: writing the output"_s));
    EXPECT_FALSE(QFileInfo::exists(Path(u"out.mp4"_s)));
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
        {Command(u"1"_s, {}, true, u"out.mp4"_s), false, "reading the frames (ffmpeg) failed"},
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
        const RunResult result = Run(Command(u"0.04"_s, {}, true, u"out.mp4"_s));
        ASSERT_TRUE(result.finished);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.errorText.contains(u"encoding (OpenH264) failed"_s));
        EXPECT_TRUE(result.errorText.contains(QLatin1String(c.message)))
            << qPrintable(result.errorText);
        EXPECT_FALSE(QFileInfo::exists(Path(u"out.mp4"_s)));
    }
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

TEST_P(ChildDiesEarly, ProgramEndsWithoutOutput) {
    StageFrames(2, 640, 360);
    QProcess process;
    // Three frame files of 100 s each: far longer than the test waits.
    Start(process, Command(u"100"_s, {}, true, u"out.mp4"_s));
    ASSERT_TRUE(process.waitForStarted());

    qint64 victim = 0;
    QElapsedTimer clock;
    clock.start();
    while (victim == 0 && clock.elapsed() < 20000) {
        for (const auto& [pid, cmdline] : Children(process.processId())) {
            if (cmdline.contains(QLatin1String(GetParam().marker))) victim = pid;
        }
        QThread::msleep(20);
    }
    ASSERT_NE(victim, 0) << "the child never appeared";
    QThread::msleep(500);  // let the frames flow
    ASSERT_EQ(kill(pid_t(victim), SIGKILL), 0);

    ASSERT_TRUE(process.waitForFinished(30000)) << "the program hangs";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    const QString errorText = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errorText.contains(QLatin1String(GetParam().stage))) << qPrintable(errorText);
    EXPECT_TRUE(Children(process.processId()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path(u"out.mp4"_s)));
}

// A cancelled conversion ends the program with SIGTERM: it ends its children and removes the
// unfinished output rather than letting the muxer close a shortened file.
TEST_F(EncoderProgram, StopSignalEndsChildrenAndRemovesTheOutput) {
    StageFrames(2, 640, 360);
    QProcess process;
    Start(process, Command(u"100"_s, {}, true, u"out.mp4"_s));
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(Path(u"out.mp4"_s)) && clock.elapsed() < 20000) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(Path(u"out.mp4"_s))) << "the muxer never started";
    QThread::msleep(300);
    ASSERT_EQ(kill(pid_t(process.processId()), SIGTERM), 0);

    ASSERT_TRUE(process.waitForFinished(30000)) << "the program hangs";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(
        QString::fromUtf8(process.readAllStandardError()).contains(u"stopped by a signal"_s));
    EXPECT_FALSE(QFileInfo::exists(Path(u"out.mp4"_s)));
}

INSTANTIATE_TEST_SUITE_P(
    Children, ChildDiesEarly,
    ::testing::Values(ChildDeath{"Reader", "yuv4mpegpipe", "reading the frames (ffmpeg) failed"},
                      ChildDeath{"Muxer", "pipe:0", "writing the output (ffmpeg) failed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
