#include "convert/runconversion.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "convert/conversionchecks.h"
#include "convert/conversionlog.h"
#include "imagelist/imagefilelist.h"
#include "support/ownmount.h"
#include "support/qtprint.h"
#include "support/recordinghost.h"
#include "support/testpaths.h"

namespace {

const QString kClosing =
    QStringLiteral("Processing completed successfully.\n**********************************\n\n");

// A conversion against the stand-in encoder program, in a folder of its own.
class RunConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        places.programFolder = QStringLiteral(TEST_PROGRAM_DIR);
        places.appDataFolder = root.filePath(QStringLiteral("appdata"));
        settings.destinationFolder = root.filePath(QStringLiteral("out"));
        qputenv("TEST_ENCODER_MODE", "ok");
    }
    void TearDown() override { qunsetenv("TEST_ENCODER_MODE"); }

    // Adds an image file of the given size and format to the list.
    void AddImage(int width, int height, const char* format = "PNG", int declaredWidth = -1) {
        const QString path = root.filePath(QStringLiteral("image%1.%2")
                                               .arg(list.Count())
                                               .arg(QString::fromLatin1(format).toLower()));
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40 * list.Count() % 256, 100, 200));
        ASSERT_TRUE(image.save(path, format));
        list.Append({{path}, declaredWidth < 0 ? width : declaredWidth, height});
    }

    ConversionOutcome Run() {
        return RunConversion(list, settings, QStringLiteral("ZELPRAM"), QStringLiteral("Imagoreel"),
                             host, log, places);
    }

    QString WorkingFolder() const {
        return QDir(places.appDataFolder).filePath(QStringLiteral("ZELPRAM/Imagoreel/temp"));
    }
    QString Output(const QString& name = QStringLiteral("Imagoreel.mp4")) const {
        return QDir(settings.destinationFolder).filePath(name);
    }

    QTemporaryDir root;
    ConversionPlaces places;
    ConversionSettings settings;
    ImageFileList list;
    testsupport::RecordingHost host;
    TextConversionLog log;
};

}  // namespace

TEST_F(RunConversionTest, AnEmptyListDoesNothing) {
    EXPECT_EQ(Run(), ConversionOutcome::NothingToDo);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(QDir(places.appDataFolder).exists());
    EXPECT_FALSE(QDir(settings.destinationFolder).exists());
}

TEST_F(RunConversionTest, DifferentSizesAskFirstAndNoEndsTheJob) {
    AddImage(80, 60);
    AddImage(100, 60);
    host.confirmAnswer = ModalResult::No;
    EXPECT_EQ(Run(), ConversionOutcome::Declined);
    EXPECT_EQ(host.calls,
              QStringList{QStringLiteral("confirm Confirmation|Image dimensions (width and height) "
                                         "are not identical!\r\rContinue?")});
    EXPECT_FALSE(QDir(places.appDataFolder).exists());

    // Yes, and a closed dialog alike, let the job go on.
    for (int answer : {ModalResult::Yes, ModalResult::Cancel}) {
        host.calls.clear();
        host.confirmAnswer = answer;
        EXPECT_EQ(Run(), ConversionOutcome::Succeeded);
        EXPECT_TRUE(host.calls.first().startsWith(QStringLiteral("confirm ")));
    }
}

TEST_F(RunConversionTest, EqualSizesNeverAskWhateverTheResolution) {
    AddImage(80, 60);
    AddImage(80, 60, "JPEG");
    for (Resolution resolution : {Resolution::Sd, Resolution::Custom}) {
        settings.resolution = resolution;
        host.calls.clear();
        EXPECT_EQ(Run(), ConversionOutcome::Succeeded);
        EXPECT_FALSE(host.calls.first().startsWith(QStringLiteral("confirm")));
    }
}

TEST_F(RunConversionTest, ASuccessfulRunIsLoggedReportedAndCleanedUp) {
    AddImage(80, 60);
    AddImage(80, 60, "JPEG");
    settings.destinationFolder = root.filePath(QStringLiteral("new/nested/out"));
    EXPECT_EQ(Run(), ConversionOutcome::Succeeded);

    const QString output = Output();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("busy on"), QStringLiteral("events"),
                                       QStringLiteral("info SUCCESS|Filename: ") + output,
                                       QStringLiteral("busy off")}));
    EXPECT_EQ(log.Text(),
              QStringLiteral("ffmpeg -r 1/1 -start_number 0 -i %d.jpg  -vcodec "
                             "libopenh264 -vf \"fps=25,format=yuv420p,trim=end_frame=50\" "
                             "-y   \"") +
                  output + QStringLiteral("\"\nCommencing processing...\n") +
                  QStringLiteral("frames: 0.jpg 1.jpg 2.jpg\n") + kClosing);
    EXPECT_FALSE(QDir(WorkingFolder()).exists());

    // Progress: every frame staged, then the encoder starting, once (this
    // encoder reports no position); it ends before the result's box.
    QList<ConversionPhase> phases;
    for (const auto& p : host.progress)
        if (phases.isEmpty() || phases.last() != p.phase) phases << p.phase;
    EXPECT_EQ(phases, (QList{ConversionPhase::Staging, ConversionPhase::StartingEncoder}));
    const auto starting =
        std::find_if(host.progress.begin(), host.progress.end(),
                     [](const auto& p) { return p.phase == ConversionPhase::StartingEncoder; });
    ASSERT_NE(starting, host.progress.end());
    EXPECT_EQ(std::prev(starting)->done, std::prev(starting)->total);  // after the last frame
    EXPECT_EQ(starting->done, 0);
    EXPECT_EQ(starting->total, 2000);  // 50 frames at 25 per second
    EXPECT_EQ(host.progressEndedAt,
              host.calls.indexOf(QStringLiteral("info SUCCESS|Filename: ") + output));
}

TEST_F(RunConversionTest, NeverOverwritesAnExistingVideo) {
    AddImage(80, 60);
    settings.format = VideoFormat::Webm;
    QDir().mkpath(settings.destinationFolder);
    for (const char* name : {"Imagoreel.webm", "Imagoreel (2).webm"}) {
        QFile f(Output(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    EXPECT_EQ(Run(), ConversionOutcome::Succeeded);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("info SUCCESS|Filename: ") +
                                    Output(QStringLiteral("Imagoreel (3).webm"))));
    for (const char* name : {"Imagoreel.webm", "Imagoreel (2).webm"}) {
        QFile f(Output(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    }
}

struct FailureCase {
    const char* name;
    const char* encoderMode;
    const char* reason;  // among the encoder's last lines that go with the box
    bool reasonFirst;    // the system's reason, on the first line of them
};

class RunConversionFailures : public RunConversionTest,
                              public ::testing::WithParamInterface<FailureCase> {};

// Success needs a non-empty file and an encoder that exited with status 0.
// Whatever the encoder left at the reserved name goes; a folder named like
// the output, there before, stays untouched and is never chosen.
TEST_P(RunConversionFailures, AreReportedWithTheEncodersLastLinesAndLeaveNothing) {
    AddImage(80, 60);
    qputenv("TEST_ENCODER_MODE", GetParam().encoderMode);
    ASSERT_TRUE(QDir().mkpath(Output()));
    EXPECT_EQ(Run(), ConversionOutcome::Failed);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("busy on"), QStringLiteral("events"),
                                       QStringLiteral("error ERROR|The file could not be created!"),
                                       QStringLiteral("busy off")}));
    ASSERT_EQ(host.details.size(), 1);
    EXPECT_TRUE(host.details[0].contains(QString::fromLatin1(GetParam().reason)))
        << host.details[0].toStdString();
    if (GetParam().reasonFirst) {
        EXPECT_TRUE(host.details[0].startsWith(QString::fromLatin1(GetParam().reason) + u'\n'));
    }
    EXPECT_FALSE(host.details[0].contains(QStringLiteral("Commencing")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("/Imagoreel (2).mp4")));
    EXPECT_FALSE(QFile::exists(Output(QStringLiteral("Imagoreel (2).mp4"))));
    EXPECT_TRUE(QFileInfo(Output()).isDir());
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

INSTANTIATE_TEST_SUITE_P(
    EncoderResults, RunConversionFailures,
    ::testing::Values(FailureCase{"EmptyFile", "empty", "frames: 0.jpg 1.jpg", false},
                      FailureCase{"NoFile", "nothing", "frames: 0.jpg 1.jpg", false},
                      FailureCase{"PartialFileAndFailure", "partial-fail", "Conversion failed!",
                                  false},
                      FailureCase{"DiskFull", "disk-full", "No space left on device", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A rendered show whose encoder gives up before it has read every frame is
// reported with the encoder's own reason: the picture was made, so it is
// not told as a show none of whose pictures could be.
TEST_F(RunConversionTest, ARenderedShowsEncoderFailureIsReportedWithItsReason) {
    AddImage(80, 60);
    settings.transition = Transition::Crossfade;
    qputenv("TEST_ENCODER_MODE", "partial-fail");
    EXPECT_EQ(Run(), ConversionOutcome::Failed);
    ASSERT_EQ(host.details.size(), 1);
    EXPECT_TRUE(host.details[0].contains(QStringLiteral("Conversion failed!")))
        << host.details[0].toStdString();
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

// Two conversions into one folder at the same time: the second starts while
// the first is encoding, and each keeps a file of its own.
TEST_F(RunConversionTest, TwoConversionsAtOnceEachGetTheirOwnFile) {
    AddImage(80, 60);
    testsupport::RecordingHost secondHost;
    TextConversionLog secondLog;
    ConversionOutcome second = ConversionOutcome::NothingToDo;
    host.cancelWhen = [&] {
        if (second == ConversionOutcome::NothingToDo && !host.progress.isEmpty() &&
            host.progress.last().phase == ConversionPhase::Encoding)
            second = RunConversion(list, settings, QStringLiteral("ZELPRAM"),
                                   QStringLiteral("Imagoreel"), secondHost, secondLog, places);
        return false;
    };
    qputenv("TEST_ENCODER_MODE", "hang-briefly");
    EXPECT_EQ(Run(), ConversionOutcome::Succeeded);
    EXPECT_EQ(second, ConversionOutcome::Succeeded);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("info SUCCESS|Filename: ") + Output()));
    EXPECT_TRUE(secondHost.calls.contains(QStringLiteral("info SUCCESS|Filename: ") +
                                          Output(QStringLiteral("Imagoreel (2).mp4"))));
    EXPECT_GT(QFileInfo(Output()).size(), 0);
    EXPECT_GT(QFileInfo(Output(QStringLiteral("Imagoreel (2).mp4"))).size(), 0);
}

TEST_F(RunConversionTest, MissingEncoderOrFontStopsBeforeStaging) {
    AddImage(80, 60);
    log.AddLine(QStringLiteral("previous conversion"));
    for (const char* missing : {"ffmpeg", "font.ttf"}) {
        QTemporaryDir programFolder;
        for (const char* file : {"ffmpeg", "font.ttf"})
            if (qstrcmp(file, missing) != 0)
                QFile::copy(
                    QDir(QStringLiteral(TEST_PROGRAM_DIR)).filePath(QString::fromLatin1(file)),
                    programFolder.filePath(QString::fromLatin1(file)));
        places.programFolder = programFolder.path();
        host.calls.clear();
        EXPECT_EQ(Run(), ConversionOutcome::Failed);
        EXPECT_EQ(host.calls,
                  (QStringList{QStringLiteral("busy on"),
                               QStringLiteral("error ERROR|") + QString::fromLatin1(missing) +
                                   QStringLiteral(" NOT FOUND! Please reinstall!"),
                               QStringLiteral("busy off")}));
        EXPECT_EQ(log.Text(), QStringLiteral("previous conversion\n"));
        EXPECT_FALSE(QDir(settings.destinationFolder).exists());
    }
}

TEST_F(RunConversionTest, AnErrorWhileNamingTheOutputIsShownWithItsOwnText) {
    AddImage(80, 60);
    settings.destinationFolder =
        root.filePath(QStringLiteral("a")) + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(Run(), ConversionOutcome::Failed);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("busy on"), QStringLiteral("events"),
                                       QStringLiteral("error ERROR|Illegal characters in path."),
                                       QStringLiteral("busy off")}));
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

TEST_F(RunConversionTest, AnEntryThatCantBeStagedIsReportedAndTheRestConverts) {
    AddImage(80, 60);
    list.Append({{root.filePath(QStringLiteral("gone.jpg"))}, 80, 60});
    AddImage(80, 60);
    EXPECT_EQ(Run(), ConversionOutcome::Succeeded);
    EXPECT_TRUE(host.errors.contains(root.filePath(QStringLiteral("gone.jpg")) +
                                     QStringLiteral(" no longer exists: it was moved or deleted "
                                                    "after it was added to the list.")));
    // Numbered over the staged entries: the encoder reads up to the first gap.
    EXPECT_TRUE(log.Text().contains(QStringLiteral("frames: 0.jpg 1.jpg 2.jpg\n")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("trim=end_frame=50")));
}

TEST_F(RunConversionTest, CancelWhileEncodingEndsTheEncoderAndLeavesNothing) {
    AddImage(80, 60);
    qputenv("TEST_ENCODER_MODE", "hang");
    host.cancelWhen = [this] {
        return !host.progress.isEmpty() && host.progress.last().phase == ConversionPhase::Encoding;
    };
    EXPECT_EQ(Run(), ConversionOutcome::Cancelled);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("busy on"), QStringLiteral("events"),
                                       QStringLiteral("busy off")}));
    // One image lasts one duration: the encoder reported 1 s of 1 s.
    EXPECT_EQ(host.progress.last().done, 1000);
    EXPECT_EQ(host.progress.last().total, 1000);
    EXPECT_FALSE(QFile::exists(Output()));
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
    EXPECT_TRUE(log.Text().endsWith(kClosing));
}

TEST_F(RunConversionTest, CancelWhileStagingStopsBeforeTheEncoder) {
    for (int i = 0; i < 4; ++i) AddImage(80, 60);
    host.cancelWhen = [this] { return !host.progress.isEmpty(); };
    EXPECT_EQ(Run(), ConversionOutcome::Cancelled);
    EXPECT_TRUE(log.Text().isEmpty());
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
    EXPECT_FALSE(QFile::exists(Output()));
    EXPECT_EQ(host.calls.last(), QStringLiteral("busy off"));
}

// A working folder that takes no more data (here a file size limit, as a full
// disk would): one box names the folder and the system's reason, no image is
// blamed, and the conversion ends there.
TEST_F(RunConversionTest, AFullWorkingFolderIsReportedOnceAndEndsTheConversion) {
    for (int i = 0; i < 3; ++i) AddImage(80, 60, i == 1 ? "PNG" : "JPEG");
    settings.resolution = Resolution::FullHd;  // 1920 x 1080 frames, well above the limit below
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    // Set once the encoder program and the font are in place, as staging begins.
    host.onEvents = [&] {
        const rlimit small{4096, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    };
    const ConversionOutcome outcome = Run();
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(outcome, ConversionOutcome::Failed);
    EXPECT_EQ(host.errors,
              QStringList{QStringLiteral("The frames could not be written to the working folder ") +
                          WorkingFolder() + QStringLiteral(": File too large")});
    EXPECT_EQ(host.calls.last(), QStringLiteral("busy off"));
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
    EXPECT_TRUE(QDir(settings.destinationFolder).isEmpty());
    EXPECT_TRUE(log.Text().isEmpty());
}

struct EarlyStopCase {
    const char* name;
    EncoderChoice encoder;
    int width;  // of every image, as the list holds it; "Custom" is chosen
    int height;
    int durationMs;
    const char* message;
};

class RunConversionEarlyStops : public RunConversionTest,
                                public ::testing::WithParamInterface<EarlyStopCase> {};

// Causes that are known from the list and the settings are told before any
// frame is staged, in one box, and nothing is made.
TEST_P(RunConversionEarlyStops, AreToldBeforeStaging) {
    const EarlyStopCase& c = GetParam();
    AddImage(80, 60);
    const ImageFileEntry image = list.At(0);
    list = {};
    list.Append({{image.path}, c.width, c.height});
    list.Append({{image.path}, c.width, c.height});
    settings.resolution = Resolution::Custom;
    settings.encoder = c.encoder;
    settings.durationMs = c.durationMs;
    EXPECT_EQ(Run(), ConversionOutcome::Failed);
    EXPECT_EQ(host.calls,
              (QStringList{QStringLiteral("busy on"),
                           QStringLiteral("error ERROR|") + QString::fromUtf8(c.message),
                           QStringLiteral("busy off")}));
    EXPECT_FALSE(QDir(places.appDataFolder).exists());
    EXPECT_FALSE(QDir(settings.destinationFolder).exists());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RunConversionEarlyStops,
    ::testing::Values(
        EarlyStopCase{"CustomBeyondTheDecodingLimits", EncoderChoice::Software, 70000, 100, 1000,
                      "The frame size 70000 x 100 is too large: a frame may be at most 65500 "
                      "pixels wide and high and hold about 89 megapixels. Please choose a smaller "
                      "resolution."},
        EarlyStopCase{"CustomBeyondOpenH264", EncoderChoice::OpenH264, 5000, 4000, 1000,
                      "The frame size 5000 x 4000 is too large for the OpenH264 encoder, which "
                      "takes at most 36864 blocks of 16 x 16 pixels (4096 x 2304, for example). "
                      "Please choose a smaller resolution or the Software encoder."},
        EarlyStopCase{"ShorterThanOneFrame", EncoderChoice::OpenH264, 80, 60, 9,
                      "The video would hold no frame: 2 x 9 ms is shorter than one frame of the "
                      "video (40 ms at 25 frames per second). Please choose a longer duration."},
        EarlyStopCase{"FewerFramesThanImages", EncoderChoice::Software, 80, 60, 15,
                      "The video would be too short to show every image: 2 images of 15 ms each "
                      "need one frame of the video each (40 ms at 25 frames per second). Please "
                      "choose a longer duration."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckFrameSize, OpenH264LimitsOnlyTheOpenH264Encoder) {
    ConversionSettings settings;
    settings.encoder = EncoderChoice::OpenH264;
    EXPECT_TRUE(CheckFrameSize({4096, 2304}, settings).Ok());
    EXPECT_FALSE(CheckFrameSize({4096, 2320}, settings).Ok());
    settings.format = VideoFormat::Gif;
    EXPECT_TRUE(CheckFrameSize({5000, 4000}, settings).Ok());
    settings.format = VideoFormat::Mkv;
    settings.encoder = EncoderChoice::Software;
    EXPECT_TRUE(CheckFrameSize({5000, 4000}, settings).Ok());
    EXPECT_FALSE(CheckFrameSize({20000, 20000}, settings).Ok());
}

// A run that yields no frame at all ends with its reason instead of an
// encoder that is given nothing to read.
TEST_F(RunConversionTest, NoStagedFrameMeansNoEncoderRun) {
    list.Append({{root.filePath(QStringLiteral("gone.jpg"))}, 80, 60});
    EXPECT_EQ(Run(), ConversionOutcome::Failed);
    EXPECT_EQ(host.errors, (QStringList{root.filePath(QStringLiteral("gone.jpg")) +
                                            QStringLiteral(" no longer exists: it was moved or "
                                                           "deleted after it was added to the "
                                                           "list."),
                                        QStringLiteral("The file could not be created!")}));
    EXPECT_EQ(host.details,
              QStringList{QStringLiteral("None of the images could be made into a frame.")});
    EXPECT_TRUE(log.Text().isEmpty());
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

// A destination that can't take the video is told before anything is staged:
// no image is read.
TEST_F(RunConversionTest, ADestinationThatCantTakeTheVideoIsToldBeforeStaging) {
    AddImage(80, 60);
    const QString plainFile = root.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QFile(plainFile).open(QIODevice::WriteOnly));
    // A file, a folder below a file, and one that nobody, not even root, can
    // create.
    for (const QString& destination :
         {plainFile, plainFile + QStringLiteral("/below"), QStringLiteral("/proc/imagoreel")}) {
        SCOPED_TRACE(destination.toStdString());
        host = {};
        settings.destinationFolder = destination;
        EXPECT_EQ(Run(), ConversionOutcome::Failed);
        EXPECT_EQ(host.calls,
                  (QStringList{QStringLiteral("busy on"), QStringLiteral("events"),
                               QStringLiteral("error ERROR|The file could not be created!"),
                               QStringLiteral("busy off")}));
        ASSERT_EQ(host.details.size(), 1);
        EXPECT_TRUE(host.details[0].startsWith(destination + QStringLiteral("/Imagoreel.mp4: ")));
        EXPECT_TRUE(host.progress.isEmpty());  // not one frame staged
        EXPECT_FALSE(QDir(WorkingFolder()).exists());
    }
}

// A relative destination is taken from the current folder; when that was
// removed, it names nothing (Qt would take the root folder for it), and that
// is told before anything is staged.
TEST_F(RunConversionTest, ARelativeDestinationWithTheCurrentFolderGoneIsTold) {
    AddImage(80, 60);
    const QString before = QDir::currentPath();
    const QString gone = root.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir::setCurrent(gone));
    ASSERT_TRUE(QDir().rmdir(gone));
    settings.destinationFolder = QStringLiteral("videos");
    const ConversionOutcome outcome = Run();
    ASSERT_TRUE(QDir::setCurrent(before));

    EXPECT_EQ(outcome, ConversionOutcome::Failed);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("busy on"), QStringLiteral("events"),
                                       QStringLiteral("error ERROR|The destination folder "
                                                      "\"videos\" is a relative path, and the "
                                                      "current folder can't be read."),
                                       QStringLiteral("busy off")}));
    EXPECT_EQ(host.details, QStringList{QStringLiteral("videos: No such file or directory")});
    EXPECT_TRUE(host.progress.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/videos")));
}

// A home mounted noexec: the encoder program's copy there can't be run, so
// the conversion runs the one beside the program and succeeds.
TEST_F(RunConversionTest, AHomeThatRunsNoProgramStillConverts) {
    const testsupport::OwnMount home("noexec");
    if (!home.IsHere()) return;
    places.appDataFolder = QDir(home.Path()).filePath(QStringLiteral("appdata"));
    AddImage(80, 60);
    EXPECT_EQ(Run(), ConversionOutcome::Succeeded) << host.calls.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(Output()));
}

// The audio path names a file on disk and nothing else: a URL or one of
// ffmpeg's protocols is refused before the encoder could read from it.
TEST_F(RunConversionTest, AnAudioPathThatIsNoFileIsRefusedBeforeStaging) {
    AddImage(80, 60);
    for (const char* path : {"concat:/etc/hostname|/etc/hostname", "http://127.0.0.1:9/a.mp3"}) {
        host = {};
        settings.audioPath = QString::fromLatin1(path);
        EXPECT_EQ(Run(), ConversionOutcome::Failed);
        EXPECT_EQ(host.errors, QStringList{QStringLiteral("The audio file ") + settings.audioPath +
                                           QStringLiteral(" does not exist.")});
        EXPECT_FALSE(QDir(WorkingFolder()).exists());
        EXPECT_TRUE(log.Text().isEmpty());
    }
}
