#include "convert/runconversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "convert/conversionlog.h"
#include "imagelist/imagefilelist.h"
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
        settings.formatText = QStringLiteral("MP4");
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
        list.Append({path, declaredWidth < 0 ? width : declaredWidth, height});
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
    for (int index : {0, 6}) {
        settings.resolutionIndex = index;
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
    EXPECT_EQ(log.Text(), QStringLiteral("ffmpeg -r 1/1 -start_number 0 -i %d.jpg  -vcodec "
                                         "libopenh264 -vf \"fps=25,format=yuv420p\" -y   \"") +
                              output + QStringLiteral("\"\nCommencing processing...\n") +
                              QStringLiteral("frames: 0.jpg 1.jpg 2.jpg\n") + kClosing);
    EXPECT_FALSE(QDir(WorkingFolder()).exists());

    // Progress: every frame staged, then the encoder's position.
    ASSERT_FALSE(host.progress.isEmpty());
    EXPECT_EQ(host.progress.first().phase, ConversionPhase::Staging);
}

TEST_F(RunConversionTest, NeverOverwritesAnExistingVideo) {
    AddImage(80, 60);
    settings.formatText = QStringLiteral("WEBM");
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
    bool outputRemains;  // the encoder's file, if any, stays where it is
};

class RunConversionFailures : public RunConversionTest,
                              public ::testing::WithParamInterface<FailureCase> {};

// Success needs a non-empty file and an encoder that exited with status 0.
TEST_P(RunConversionFailures, AreReportedAsNotCreated) {
    AddImage(80, 60);
    qputenv("TEST_ENCODER_MODE", GetParam().encoderMode);
    EXPECT_EQ(Run(), ConversionOutcome::Failed);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("busy on"), QStringLiteral("events"),
                                       QStringLiteral("error ERROR|The file could not be created!"),
                                       QStringLiteral("busy off")}));
    EXPECT_EQ(QFile::exists(Output()), GetParam().outputRemains);
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

INSTANTIATE_TEST_SUITE_P(EncoderResults, RunConversionFailures,
                         ::testing::Values(FailureCase{"EmptyFile", "empty", true},
                                           FailureCase{"NoFile", "nothing", false},
                                           FailureCase{"PartialFileAndFailure", "partial-fail",
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    list.Append({root.filePath(QStringLiteral("gone.jpg")), 80, 60});
    AddImage(80, 60);
    EXPECT_EQ(Run(), ConversionOutcome::Succeeded);
    EXPECT_TRUE(host.errors.contains(root.filePath(QStringLiteral("gone.jpg")) +
                                     QStringLiteral(" is NOT a valid JPEG file!")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("frames: 0.jpg 2.jpg 3.jpg\n")));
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
    // One image lasts two durations: the encoder reported 1 s of 2 s.
    EXPECT_EQ(host.progress.last().done, 1000);
    EXPECT_EQ(host.progress.last().total, 2000);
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
