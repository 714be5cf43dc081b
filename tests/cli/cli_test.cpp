// imagoreel-cli run as a program, the way scripts use it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/imagefixtures.h"
#include "support/mediaprobe.h"
#include "support/oddfiles.h"
#include "support/processes.h"
#include "support/qtprint.h"
#include "support/testpaths.h"

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        return env;
    }

    void StartCli(QProcess& process, const QStringList& args,
                  const QString& cli =
                      QDir(testsupport::BinDir()).filePath(QStringLiteral("imagoreel-cli"))) {
        process.setProcessEnvironment(Environment());
        process.setWorkingDirectory(dir.path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(cli, args);
        ASSERT_TRUE(process.waitForStarted());
    }

    CliRun Cli(const QStringList& args) {
        QProcess process;
        StartCli(process, args);
        CliRun run;
        if (!process.waitForFinished(300000)) return run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QString Image(const QString& name, int width, int height, const char* format) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor(30, 140, 200, 180));
        if (qstrcmp(format, "GIF") != 0) {
            EXPECT_TRUE(image.save(path, format));
            return path;
        }
        // Qt reads GIF but can't write it.
        EXPECT_TRUE(testsupport::WriteAnimatedGif(path, Qt::darkCyan, Qt::darkCyan, width, height));
        return path;
    }

    QTemporaryDir dir;
};

// A saved project as its text holds it: each image's stored path with its
// own duration (0 for none), then the show's format and image duration.
QStringList ProjectSummary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QStringList summary;
    for (const QJsonValue& image : root[QStringLiteral("images")].toArray())
        summary << image[QStringLiteral("path")].toString() + QLatin1Char(' ') +
                       QString::number(image[QStringLiteral("durationMs")].toInt());
    const QJsonObject show = root[QStringLiteral("show")].toObject();
    return summary << show[QStringLiteral("format")].toString()
                   << QString::number(show[QStringLiteral("imageDurationMs")].toInt());
}

}  // namespace

TEST_F(CliTest, ConvertsAFolderOfMixedImagesAndReportsTheBrokenOne) {
    Image(QStringLiteral("photos/1 a.png"), 96, 64, "PNG");
    Image(QStringLiteral("photos/2 b.JPG"), 96, 64, "JPEG");
    Image(QStringLiteral("photos/3 c.gif"), 96, 64, "GIF");
    Image(QStringLiteral("photos/10 d.bmp"), 96, 64, "BMP");
    Image(QStringLiteral("photos/11 e.tiff"), 96, 64, "TIFF");
    Image(QStringLiteral("photos/sub/ignored.png"), 96, 64, "PNG");
    ASSERT_TRUE(testsupport::WriteBytes(dir.filePath(QStringLiteral("photos/4 broken.jpg")),
                                        "not a picture"));

    const CliRun run =
        Cli({QStringLiteral("--format"), QStringLiteral("mkv"), QStringLiteral("--duration"),
             QStringLiteral("200"), QStringLiteral("--encoder"), QStringLiteral("software"),
             QStringLiteral("--dest"), QStringLiteral("videos"), QStringLiteral("photos")});
    const QString video = dir.filePath(QStringLiteral("videos/Imagoreel.mkv"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Filename: ") + video + QLatin1Char('\n'));
    EXPECT_TRUE(run.err.contains(dir.filePath(QStringLiteral("photos/4 broken.jpg"))))
        << run.err.toStdString();

    // Five images (the subfolder is not scanned), each for its 200 ms.
    const testsupport::MediaInfo info = testsupport::ProbeMedia(video, true);
    EXPECT_EQ(info.frameCount, 5 * 200 / 40);
    EXPECT_EQ(info.width, 640);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data/ZELPRAM/Imagoreel/temp"))).exists());
}

TEST_F(CliTest, DifferentSizesNeedYesWithoutATerminal) {
    const QString a = Image(QStringLiteral("a.png"), 80, 60, "PNG");
    const QString b = Image(QStringLiteral("b.png"), 60, 80, "PNG");
    const CliRun no = Cli({QStringLiteral("--format"), QStringLiteral("GIF"), a, b});
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_TRUE(no.out.isEmpty());
    EXPECT_TRUE(
        no.err.contains(QStringLiteral("Image dimensions (width and height) are not identical!")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Imagoreel.gif"))));

    const CliRun yes =
        Cli({QStringLiteral("--yes"), QStringLiteral("--format"), QStringLiteral("GIF"),
             QStringLiteral("--resolution"), QStringLiteral("Custom"), a, b});
    EXPECT_EQ(yes.exitCode, 0) << yes.err.toStdString();
    const testsupport::MediaInfo info =
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel.gif")));
    EXPECT_EQ(info.width, 80);
    EXPECT_EQ(info.height, 80);
}

TEST_F(CliTest, WrongCommandLinesExitWithTwoAndSayWhy) {
    const QString image = Image(QStringLiteral("a.png"), 8, 8, "PNG");
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--format"), QStringLiteral("mp3"), image},
         "--format takes one of MP4, WEBM"},
        {{QStringLiteral("--duration"), QStringLiteral("0"), image}, "--duration takes"},
        {{QStringLiteral("--duration"), QStringLiteral("1e3"), image}, "--duration takes"},
        {{QStringLiteral("--resolution"), QStringLiteral("7"), image}, "--resolution takes"},
        {{QStringLiteral("--encoder"), QStringLiteral("x264"), image}, "--encoder takes"},
        {{QStringLiteral("--gif-quality"), QStringLiteral("best"), image},
         "--gif-quality takes default or high"},
        {{QStringLiteral("--audio-end"), QStringLiteral("video"), image},
         "--audio-end takes audio, images or fit"},
        {{QStringLiteral("--audio-end")}, "--audio-end needs a value"},
        {{QStringLiteral("--fit"), QStringLiteral("crop"), image}, "--fit takes stretch, fit or"},
        {{QStringLiteral("--fit")}, "--fit needs a value"},
        {{QStringLiteral("--frobnicate"), image}, "unknown option --frobnicate"},
        {{QStringLiteral("--dest")}, "--dest needs a value"},
        {{QStringLiteral("--transition"), QStringLiteral("dissolve"), image},
         "--transition takes none, crossfade, fade-black, slide or wipe"},
        {{QStringLiteral("--transition-ms"), QStringLiteral("0"), image}, "--transition-ms takes"},
        {{QStringLiteral("--transition"), QStringLiteral("wipe"), QStringLiteral("--duration"),
          QStringLiteral("800"), image},
         "--transition-ms is at most half of the duration (400 ms)"},
        {{QStringLiteral("--motion"), QStringLiteral("zoom"), image},
         "--motion takes none or pan-zoom"},
        {{QStringLiteral("--sort"), QStringLiteral("size"), image},
         "--sort takes name, taken, modified, reverse or shuffle"},
        {{QStringLiteral("--seed"), QStringLiteral("-1"), image}, "--seed takes a whole number"},
        {{}, "no image files or folders given"},
        {{QStringLiteral("show.imagoreel"), image},
         "a project can't be given with image files or folders"},
        {{QStringLiteral("a.imagoreel"), QStringLiteral("b.IMAGOREEL")},
         "only one project can be given"},
        {{QStringLiteral("--save-project"), QStringLiteral("show.json"), image},
         "--save-project takes a file name ending in .imagoreel"},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    const CliRun help = Cli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--resolution")));
}

// A portrait picture in the default 640 x 480 frame: --fit fit puts it on
// black bars, fill covers the frame; --smooth goes with either.
TEST_F(CliTest, FitOptionsPlaceAPortraitPicture) {
    const QString portrait = dir.filePath(QStringLiteral("portrait.png"));
    QImage picture(120, 240, QImage::Format_RGB32);
    picture.fill(QColor(40, 160, 220));
    ASSERT_TRUE(picture.save(portrait));
    const QColor blue(40, 160, 220);
    const struct {
        QStringList args;
        bool bars;
    } cases[] = {
        {{QStringLiteral("--fit"), QStringLiteral("fit")}, true},
        {{QStringLiteral("--fit"), QStringLiteral("FILL"), QStringLiteral("--smooth")}, false},
        {{QStringLiteral("--smooth"), QStringLiteral("--fit"), QStringLiteral("fit")}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString dest = QStringLiteral("out%1").arg(n++);
        const CliRun run =
            Cli(c.args + QStringList{QStringLiteral("--encoder"), QStringLiteral("software"),
                                     QStringLiteral("--duration"), QStringLiteral("200"),
                                     QStringLiteral("--dest"), dest, portrait});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage frame =
            testsupport::FrameAt(dir.filePath(dest + QStringLiteral("/Imagoreel.mp4")), 0.1);
        ASSERT_EQ(frame.size(), QSize(640, 480));
        // The picture is 240 pixels wide in the frame, from x = 200 to 439.
        EXPECT_TRUE(testsupport::Near(frame.pixelColor(320, 240), blue))
            << c.args.join(u' ').toStdString();
        for (const int x : {10, 190, 450, 630}) {
            EXPECT_TRUE(testsupport::Near(frame.pixelColor(x, 240), c.bars ? Qt::black : blue))
                << c.args.join(u' ').toStdString() << " x " << x;
        }
    }
}

// The title and version are read from the executable's own version resource,
// which the build writes from the project's values.
TEST_F(CliTest, VersionComesFromTheProgramFile) {
    const CliRun run = Cli({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral(EXPECTED_TITLE_AND_VERSION "\n"));
}

// After "--" everything is a path, "--help" too: a folder of that name converts.
TEST_F(CliTest, AfterADoubleDashEveryArgumentIsAPath) {
    Image(QStringLiteral("--help/a.png"), 16, 16, "PNG");
    const CliRun run = Cli({QStringLiteral("--encoder"), QStringLiteral("software"),
                            QStringLiteral("--"), QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("--resolution")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Imagoreel.mp4"))));
}

// The log piped into a reader that stops after two lines: the closed pipe
// cancels the conversion like Ctrl+C, and nothing is left behind.
TEST_F(CliTest, AClosedOutputPipeCancelsCleanly) {
    const QString image = Image(QStringLiteral("a.png"), 64, 48, "PNG");
    QProcess shell;
    shell.setProcessEnvironment(Environment());
    shell.setWorkingDirectory(dir.path());
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("\"$0\" --verbose --duration 100000 \"$1\" \"$1\" 2>&1 | head -2 "
                                ">/dev/null; exit ${PIPESTATUS[0]}"),
                 QDir(testsupport::BinDir()).filePath(QStringLiteral("imagoreel-cli")), image});
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 130) << shell.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Imagoreel.mp4"))));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data/ZELPRAM/Imagoreel/temp"))).exists());
}

TEST_F(CliTest, NothingAddableFailsWithTheDecoderReason) {
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(testsupport::WriteBytes(text, "hello"));
    const CliRun run = Cli({text, dir.filePath(QStringLiteral("missing.png"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(text));
    EXPECT_TRUE(run.err.contains(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_TRUE(run.err.contains(QStringLiteral("no image could be added")));
}

// Names that are not UTF-8 (a byte 0xff), given on the command line and met
// in a folder, are images like any other: the video holds all three.
TEST_F(CliTest, NamesThatAreNotUtf8AreConvertedLikeAnyOther) {
    const QByteArray here = QFile::encodeName(dir.path());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("photos"))));
    const QImage picture = testsupport::QuarterPicture(64, 48);
    const testsupport::FileNamedByBytes direct(here + "/b\xff.png", testsupport::PngBytes(picture));
    const testsupport::FileNamedByBytes first(here + "/photos/a.png",
                                              testsupport::PngBytes(picture));
    const testsupport::FileNamedByBytes second(here + "/photos/c\xff.jpg",
                                               testsupport::JpegBytes(picture));
    ASSERT_TRUE(direct.IsWritten() && first.IsWritten() && second.IsWritten());

    // The shell hands the name over as its bytes; QProcess would encode it as UTF-8.
    QProcess process;
    StartCli(
        process,
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" --encoder software --duration 200 \"$(printf 'b\\377.png')\" "
                        "photos"),
         QDir(testsupport::BinDir()).filePath(QStringLiteral("imagoreel-cli"))},
        QStringLiteral("sh"));
    ASSERT_TRUE(process.waitForFinished(300000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_EQ(
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel.mp4")), true).frameCount,
        3 * 200 / 40);
}

// Run from a folder that was removed: a relative path (an image, the
// project to save, the destination) names nothing, and without --dest the
// video has no folder; each is an error with the system's reason, and
// nothing lands in the root folder, which Qt takes an unreadable current
// folder for. Absolute paths work as ever.
TEST_F(CliTest, WithTheCurrentFolderGoneOnlyAbsolutePathsAreTaken) {
    const QString image = Image(QStringLiteral("a.png"), 8, 8, "PNG");
    const QString videos = dir.filePath(QStringLiteral("videos"));
    const QString relative = QStringLiteral(
        " is a relative path, and the current folder can't be read: give it as an absolute "
        "path.\nNo such file or directory\n");
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString err;  // all of standard error
    } const cases[] = {
        {"no --dest",
         {QStringLiteral("--encoder"), QStringLiteral("software"), image},
         1,
         QStringLiteral("imagoreel-cli: The current folder can't be read, so the video has no "
                        "folder to go to: give one with --dest.\nNo such file or directory\n")},
        {"a relative image",
         {QStringLiteral("a.png")},
         1,
         QStringLiteral("imagoreel-cli: \"a.png\"") + relative},
        {"a relative project to save",
         {QStringLiteral("--save-project"), QStringLiteral("x.imagoreel"), image},
         1,
         QStringLiteral("imagoreel-cli: \"x.imagoreel\"") + relative},
        {"absolute paths",
         {QStringLiteral("--encoder"), QStringLiteral("software"), QStringLiteral("--dest"), videos,
          image},
         0,
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        StartCli(
            process,
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("mkdir \"$0\" && cd \"$0\" && rmdir \"$0\" && "
                                       "exec \"$@\""),
                        dir.filePath(QStringLiteral("gone")),
                        QDir(testsupport::BinDir()).filePath(QStringLiteral("imagoreel-cli"))} +
                c.args,
            QStringLiteral("sh"));
        ASSERT_TRUE(process.waitForFinished(300000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), c.err);
    }
    EXPECT_TRUE(QFile::exists(QDir(videos).filePath(QStringLiteral("Imagoreel.mp4"))));
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("a.png"), QStringLiteral("data"), QStringLiteral("videos")}));
}

// The per-user folder on a small disk of its own (a 256 KB tmpfs, mounted in
// a mount namespace of the run's own): the encoder program can't be copied
// into the working folder. The message names the file, the folder and the
// system's reason; nothing is said about reinstalling.
TEST_F(CliTest, AFullDiskForTheWorkingFolderIsReportedWithTheSystemsReason) {
    const QString image = Image(QStringLiteral("a.png"), 8, 8, "PNG");
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    // Root needs only the mount namespace; anyone else is root in a user
    // namespace of their own.
    QStringList args = {QStringLiteral("--mount")};
    if (::geteuid() != 0) args << QStringLiteral("--map-root-user");
    args << QStringLiteral("sh") << QStringLiteral("-c")
         << QStringLiteral("mount -t tmpfs -o size=256k tmpfs \"$0\" && exec \"$@\"") << data
         << QDir(testsupport::BinDir()).filePath(QStringLiteral("imagoreel-cli")) << image;
    QProcess process;
    StartCli(process, args, QStringLiteral("unshare"));
    ASSERT_TRUE(process.waitForFinished(300000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("ffmpeg could not be copied to the working folder ") +
                             data +
                             QStringLiteral("/ZELPRAM/Imagoreel/temp: No space left on device")))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("NOT FOUND"))) << err.toStdString();
}

// Ctrl+C while the encoder runs: the encoder is ended, the half-written video
// and the working folder are removed, and the exit status is 130.
TEST_F(CliTest, InterruptCancelsCleanly) {
    // A program folder with the CLI beside a stand-in encoder that never ends.
    const QString program = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    for (const auto& [from, name] :
         {std::pair{testsupport::BinDir(), QStringLiteral("imagoreel-cli")},
          std::pair{QDir(testsupport::TestsDir()).filePath(QStringLiteral("testprogram")),
                    QStringLiteral("ffmpeg")},
          std::pair{testsupport::BinDir(), QStringLiteral("font.ttf")}})
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(program).filePath(name)));
    const QString image = Image(QStringLiteral("a.png"), 8, 8, "PNG");

    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("TEST_ENCODER_MODE"), QStringLiteral("hang"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(QDir(program).filePath(QStringLiteral("imagoreel-cli")), {image});
    ASSERT_TRUE(process.waitForStarted());

    const QString partial = dir.filePath(QStringLiteral("Imagoreel.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(partial); }, 60000));
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data/ZELPRAM/Imagoreel/temp"))).exists());
}

// Ctrl+C while a large folder is being added: the adding stops at once (the
// probing left unfinished would take minutes), nothing is converted and the
// exit status is 130. The folder holds a broken file, whose error shows that
// adding has begun, and tens of thousands of names for one photo.
TEST_F(CliTest, InterruptWhileAddingStopsTheAdding) {
    const QString folder = dir.filePath(QStringLiteral("many"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(testsupport::WriteBytes(folder + QStringLiteral("/0 broken.jpg"), "not a picture"));
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testsupport::WriteBytes(
        photo, testsupport::JpegBytes(testsupport::NoisePicture(1600, 1200))));
    for (int i = 1; i <= 40000; ++i) {
        const QByteArray name = QFile::encodeName(folder + QStringLiteral("/%1.jpg").arg(i));
        ASSERT_EQ(::link(QFile::encodeName(photo).constData(), name.constData()), 0) << i;
    }

    QProcess process;
    StartCli(process, {folder});
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains("0 broken.jpg") && waited.elapsed() < 60000) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("0 broken.jpg")) << err.toStdString();
    ::kill(pid_t(process.processId()), SIGINT);
    // A minute is reached only when the adding goes on to the end.
    ASSERT_TRUE(process.waitForFinished(60000)) << "adding went on after Ctrl+C";
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data/ZELPRAM/Imagoreel"))).exists());
}

namespace {

struct SignalCase {
    const char* name;
    const char* encoder;
    int signal;
    bool toEncoder;  // the signal goes to the encoder program, not to imagoreel-cli
    int exitCode;    // -1: imagoreel-cli itself is killed
};

class CliEndsEverything : public CliTest, public ::testing::WithParamInterface<SignalCase> {};

// A transition and motion chosen on the command line: the frames are
// rendered and streamed to the encoder, and the video lasts as long as
// without them.
TEST_F(CliTest, TransitionAndMotionReachTheEncoder) {
    const QString a = Image(QStringLiteral("a.png"), 64, 48, "PNG");
    const QString b = Image(QStringLiteral("b.jpg"), 64, 48, "JPEG");
    const CliRun run =
        Cli({QStringLiteral("--verbose"), QStringLiteral("--duration"), QStringLiteral("400"),
             QStringLiteral("--transition"), QStringLiteral("Fade-Black"),
             QStringLiteral("--transition-ms"), QStringLiteral("200"), QStringLiteral("--motion"),
             QStringLiteral("pan-zoom"), a, b});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.section(QLatin1Char('\n'), 0, 0)
                    .contains(QStringLiteral(" -f yuv4mpegpipe -i pipe:0  -vcodec libopenh264")))
        << run.err.toStdString();
    EXPECT_EQ(
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel.mp4")), true).frameCount,
        20);
}

// --sort puts the images in another order once they are added; --seed makes
// a shuffle repeatable.
TEST_F(CliTest, SortPutsTheImagesInAnotherOrder) {
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 200, 40), QColor(40, 40, 220)};
    QStringList images;
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("picture %1.png").arg(i + 1));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colours[i]);
        ASSERT_TRUE(image.save(path));
        images << path;
    }
    const QString video = dir.filePath(QStringLiteral("Imagoreel.mp4"));
    // The colour in the middle of each image's second of the video.
    const auto shown = [&] {
        QList<QColor> seen;
        for (int i = 0; i < 3; ++i) seen << testsupport::FrameAt(video, i + 0.5).pixelColor(32, 24);
        QFile::remove(video);
        return seen;
    };
    const auto near = [&](const QList<QColor>& seen, std::initializer_list<int> order) {
        int k = 0;
        for (const int i : order)
            if (!testsupport::Near(seen.at(k++), colours[i], 24)) return false;
        return true;
    };
    ASSERT_EQ(
        Cli({QStringLiteral("--sort"), QStringLiteral("Reverse"), images[0], images[1], images[2]})
            .exitCode,
        0);
    EXPECT_TRUE(near(shown(), {2, 1, 0}));
    ASSERT_EQ(
        Cli({QStringLiteral("--sort"), QStringLiteral("name"), images[2], images[0], images[1]})
            .exitCode,
        0);
    EXPECT_TRUE(near(shown(), {0, 1, 2}));
    const QStringList shuffle = {QStringLiteral("--sort"),
                                 QStringLiteral("shuffle"),
                                 QStringLiteral("--seed"),
                                 QStringLiteral("3"),
                                 images[0],
                                 images[1],
                                 images[2]};
    ASSERT_EQ(Cli(shuffle).exitCode, 0);
    const QList<QColor> first = shown();
    ASSERT_EQ(Cli(shuffle).exitCode, 0);
    EXPECT_EQ(shown(), first);
}

}  // namespace

// A conversion with the real encoder program and ffmpeg, ended from outside
// while the encoder writes the video: the terminal closed (SIGHUP), the CLI
// killed outright, the encoder program killed outright. No process that the
// conversion started runs on, and no unfinished video stays behind. (A CLI
// killed outright can't remove its working folder; the next conversion does.)
TEST_P(CliEndsEverything, NoProcessRunsOn) {
    const SignalCase& c = GetParam();
    const QString image = Image(QStringLiteral("a.png"), 64, 48, "PNG");
    QProcess process;
    // Three images of a day each: the encoder runs far longer than the test, and with OpenH264
    // its reader stays blocked on the next 640 x 480 pictures (more than its pipe takes) while
    // the first one is repeated.
    StartCli(process,
             {QStringLiteral("--encoder"), QString::fromLatin1(c.encoder),
              QStringLiteral("--duration"), QStringLiteral("86400000"), image, image, image});
    const QString output = dir.filePath(QStringLiteral("Imagoreel.mp4"));
    const qint64 cli = process.processId();

    // Wait until the encoder writes the output and, with OpenH264, runs both
    // of its ffmpeg children.
    const int expected = QLatin1String(c.encoder) == QLatin1String("openh264") ? 3 : 1;
    const QList<qint64> started = testsupport::WaitForEncoder(cli, expected, output);
    ASSERT_EQ(started.size(), expected) << "the encoder never ran";

    ASSERT_EQ(::kill(pid_t(c.toEncoder ? started.first() : cli), c.signal), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    if (c.exitCode < 0) {
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    } else {
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
    }
    EXPECT_TRUE(testsupport::StillRunning(started).isEmpty());
    EXPECT_FALSE(QFile::exists(output));
    if (c.exitCode >= 0) {
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data/ZELPRAM/Imagoreel/temp"))).exists());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CliEndsEverything,
    ::testing::Values(SignalCase{"HangUpOpenH264", "openh264", SIGHUP, false, 130},
                      SignalCase{"HangUpSoftware", "software", SIGHUP, false, 130},
                      SignalCase{"CliKilled", "openh264", SIGKILL, false, -1},
                      SignalCase{"EncoderKilled", "openh264", SIGKILL, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --save-project saves the list it was given, sorted, with the choices, and
// converts nothing; a project given converts with its choices, and an option
// given replaces its choice while those left out keep the project's.
TEST_F(CliTest, ProjectsAreSavedAndConvertedWithOptionsOverTheirChoices) {
    const QString a = Image(QStringLiteral("show/photos/a.png"), 64, 48, "PNG");
    const QString b = Image(QStringLiteral("show/photos/b.jpg"), 64, 48, "JPEG");
    const QString projectFile = dir.filePath(QStringLiteral("show/trip.imagoreel"));
    const CliRun save =
        Cli({QStringLiteral("--save-project"), QStringLiteral("show/trip.imagoreel"),
             QStringLiteral("--format"), QStringLiteral("mkv"), QStringLiteral("--duration"),
             QStringLiteral("200"), QStringLiteral("--sort"), QStringLiteral("reverse"), a, b});
    ASSERT_EQ(save.exitCode, 0) << save.err.toStdString();
    EXPECT_EQ(save.out, QStringLiteral("Project: ") + projectFile + QLatin1Char('\n'));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Imagoreel*")}, QDir::Files),
              QStringList());
    EXPECT_EQ(ProjectSummary(projectFile),
              (QStringList{QStringLiteral("photos/b.jpg 0"), QStringLiteral("photos/a.png 0"),
                           QStringLiteral("MKV"), QStringLiteral("200")}));

    const CliRun mkv = Cli({QStringLiteral("show/trip.imagoreel")});
    ASSERT_EQ(mkv.exitCode, 0) << mkv.err.toStdString();
    EXPECT_EQ(
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel.mkv")), true).frameCount,
        2 * 200 / 40);

    const CliRun mp4 = Cli({QStringLiteral("--format"), QStringLiteral("mp4"), projectFile});
    ASSERT_EQ(mp4.exitCode, 0) << mp4.err.toStdString();
    const testsupport::MediaInfo info =
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel.mp4")), true);
    EXPECT_EQ(info.container, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"));
    EXPECT_EQ(info.frameCount, 2 * 200 / 40);
}

// An entry's own duration passes through the command line into a project it
// saves and into the video; an entry whose file is gone is reported and left
// out, and a project that would lose it is saved only when asked to (a file
// briefly unavailable would otherwise be gone from the project for good).
TEST_F(CliTest, AProjectsEntriesKeepTheirDurationsAndAMissingOneIsReported) {
    Image(QStringLiteral("a.png"), 32, 24, "PNG");
    ASSERT_TRUE(testsupport::WriteBytes(dir.filePath(QStringLiteral("in.imagoreel")), R"({
        "format": "imagoreel-project", "version": 1,
        "images": [{"path": "gone.png", "durationMs": 300}, {"path": "a.png", "durationMs": 480},
                   {"path": "a.png"}],
        "show": {"format": "GIF", "imageDurationMs": 120}})"));

    const CliRun unasked = Cli({QStringLiteral("in.imagoreel"), QStringLiteral("--save-project"),
                                QStringLiteral("out.imagoreel")});
    EXPECT_EQ(unasked.exitCode, 1);
    EXPECT_TRUE(unasked.err.endsWith(
        QStringLiteral("One image of \"in\" could not be added. Save the project without it? "
                       "[y/N] no (no terminal to ask; --yes answers yes)\n"
                       "imagoreel-cli: the project was not saved: ") +
        dir.filePath(QStringLiteral("out.imagoreel")) + QLatin1Char('\n')))
        << unasked.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.imagoreel"))));

    const CliRun run = Cli({QStringLiteral("in.imagoreel"), QStringLiteral("--save-project"),
                            QStringLiteral("out.imagoreel"), QStringLiteral("--yes")});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(dir.filePath(QStringLiteral("gone.png"))))
        << run.err.toStdString();
    EXPECT_EQ(ProjectSummary(dir.filePath(QStringLiteral("out.imagoreel"))),
              (QStringList{QStringLiteral("a.png 480"), QStringLiteral("a.png 0"),
                           QStringLiteral("GIF"), QStringLiteral("120")}));

    // 480 ms of its own and the show's 120 ms: 15 frames at 25 per second.
    const CliRun mp4 =
        Cli({QStringLiteral("out.imagoreel"), QStringLiteral("--format"), QStringLiteral("mp4")});
    ASSERT_EQ(mp4.exitCode, 0) << mp4.err.toStdString();
    EXPECT_EQ(
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel.mp4")), true).frameCount,
        15);
}

TEST_F(CliTest, AFileThatIsNoProjectFailsWithItsMessage) {
    ASSERT_TRUE(testsupport::WriteBytes(dir.filePath(QStringLiteral("notes.imagoreel")),
                                        "to do: sort the photos\n"));
    const CliRun run = Cli({QStringLiteral("notes.imagoreel")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("\"notes.imagoreel\" is not an Imagoreel project.")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// Two runs into one folder at the same time each keep a video of their own.
TEST_F(CliTest, TwoRunsIntoOneFolderKeepBothVideos) {
    const QString a = Image(QStringLiteral("a.png"), 64, 48, "PNG");
    const QString b = Image(QStringLiteral("b.jpg"), 64, 48, "JPEG");
    const QStringList args = {QStringLiteral("--encoder"),
                              QStringLiteral("software"),
                              QStringLiteral("--dest"),
                              QStringLiteral("videos"),
                              a,
                              b};
    QProcess first;
    QProcess second;
    StartCli(first, args);
    StartCli(second, args);
    QStringList written;
    for (QProcess* run : {&first, &second}) {
        ASSERT_TRUE(run->waitForFinished(300000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        written << QString::fromUtf8(run->readAllStandardOutput()).trimmed();
    }
    written.sort();
    const QString videos = dir.filePath(QStringLiteral("videos"));
    EXPECT_EQ(
        written,
        (QStringList{QStringLiteral("Filename: ") + videos + QStringLiteral("/Imagoreel (2).mp4"),
                     QStringLiteral("Filename: ") + videos + QStringLiteral("/Imagoreel.mp4")}));
    for (const char* name : {"Imagoreel.mp4", "Imagoreel (2).mp4"})
        EXPECT_EQ(testsupport::ProbeMedia(QDir(videos).filePath(QString::fromLatin1(name)), true)
                      .frameCount,
                  50)
            << name;
}

// A failed conversion says what the encoder said; --verbose shows the whole
// log as it grows.
TEST_F(CliTest, FailuresCarryTheEncodersLastLinesAndVerboseShowsTheLog) {
    const QString image = Image(QStringLiteral("a.png"), 64, 48, "PNG");
    const CliRun failed = Cli({QStringLiteral("--format"), QStringLiteral("webm"), image});
    EXPECT_EQ(failed.exitCode, 1);
    const qsizetype message =
        failed.err.indexOf(QStringLiteral("ERROR: The file could not be created!\n"));
    ASSERT_GE(message, 0) << failed.err.toStdString();
    // H.264 can't go into WebM: the muxing stage says so, and so does the encoder program.
    EXPECT_TRUE(
        failed.err.indexOf(QStringLiteral("OpenH264 encoder: writing the output (ffmpeg) failed"),
                           message) > message)
        << failed.err.toStdString();
    EXPECT_FALSE(failed.err.contains(QStringLiteral("Commencing processing...")));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("Imagoreel*")}).isEmpty());

    const CliRun verbose = Cli(
        {QStringLiteral("--verbose"), QStringLiteral("--format"), QStringLiteral("gif"), image});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err.toStdString();
    EXPECT_TRUE(
        verbose.err.startsWith(QStringLiteral("ffmpeg -r 1/1 -start_number 0 -i %d.jpg  -vf "
                                              "\"fps=25,format=yuv420p,trim=end_frame=25\"")))
        << verbose.err.toStdString();
    EXPECT_TRUE(verbose.err.contains(QStringLiteral("\nCommencing processing...\n")));
    EXPECT_TRUE(verbose.err.contains(QStringLiteral("Output #0, gif")));
    EXPECT_TRUE(verbose.err.endsWith(QStringLiteral(
        "Processing completed successfully.\n**********************************\n\n")));
}

// The two options as a script gives them: the GIF gets its own palette, and
// a 4 s track ends with the 0.6 s of images, or the images share the track.
TEST_F(CliTest, GifQualityAndAudioEndReachTheEncoder) {
    const QString a = Image(QStringLiteral("a.png"), 64, 48, "PNG");
    const QString b = Image(QStringLiteral("b.jpg"), 64, 48, "JPEG");
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=4"), tone}),
        0);
    const QStringList common = {QStringLiteral("--verbose"), QStringLiteral("--duration"),
                                QStringLiteral("300"),       QStringLiteral("--gif-quality"),
                                QStringLiteral("HIGH"),      QStringLiteral("--audio-end"),
                                QStringLiteral("images"),    QStringLiteral("--audio"),
                                QStringLiteral("tone.wav")};

    const CliRun gif =
        Cli(common + QStringList{QStringLiteral("--format"), QStringLiteral("gif"), a, b});
    EXPECT_EQ(gif.exitCode, 0) << gif.err.toStdString();
    EXPECT_TRUE(gif.err.contains(QStringLiteral("palettegen=stats_mode=full")));
    EXPECT_FALSE(gif.err.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("-af")));
    EXPECT_EQ(
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel.gif")), true).frameCount,
        15);

    const CliRun mp4 =
        Cli(common + QStringList{QStringLiteral("--encoder"), QStringLiteral("software"), a, b});
    EXPECT_EQ(mp4.exitCode, 0) << mp4.err.toStdString();
    EXPECT_TRUE(
        mp4.err.section(QLatin1Char('\n'), 0, 0)
            .endsWith(QStringLiteral(" -af \"atrim=end=0.6,afade=t=out:st=0:d=0.6\" -y   \"") +
                      dir.filePath(QStringLiteral("Imagoreel.mp4")) + QLatin1Char('"')))
        << mp4.err.toStdString();
    const testsupport::MediaInfo info =
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel.mp4")));
    EXPECT_TRUE(info.hasAudio);
    EXPECT_NEAR(info.duration, 0.6, 0.04);

    // Fitted to the 4 s track, the two images stay 2 s each.
    const CliRun fit = Cli({QStringLiteral("--audio"), QStringLiteral("tone.wav"),
                            QStringLiteral("--audio-end"), QStringLiteral("fit"), a, b});
    EXPECT_EQ(fit.exitCode, 0) << fit.err.toStdString();
    const testsupport::MediaInfo fitted =
        testsupport::ProbeMedia(dir.filePath(QStringLiteral("Imagoreel (2).mp4")), true);
    EXPECT_EQ(fitted.frameCount, 100);
    EXPECT_NEAR(fitted.audioDuration, 4.0, 0.05);
}
