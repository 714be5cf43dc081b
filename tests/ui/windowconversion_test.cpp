// Conversions started from the main window: the job runs on a worker while
// the window's boxes, busy state, progress window and log follow it; it can
// be cancelled from the progress window or by closing the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/mediaprobe.h"
#include "support/qtprint.h"
#include "support/testpaths.h"
#include "ui/imagelistpanel.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/progresswindow.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ConversionOutcome)

namespace {

constexpr int kJobTimeoutMs = 120000;

// What a box showed and the window's state at that moment.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QString details;
    bool busyPointer;
    bool convertEnabled;
    bool progressShown;
};

class WindowConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ui::SetMessageBoxHook([this](QMessageBox& box) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            boxes_.append({box.windowTitle(), box.text(), box.icon(), box.detailedText(),
                           cursor && cursor->shape() == Qt::BusyCursor,
                           form_->findChild<QPushButton*>(u"Button1"_s)->isEnabled(),
                           form_->Progress()->isVisible()});
            QAbstractButton* answer = box.button(QMessageBox::No);
            (answer ? answer : box.button(QMessageBox::Ok))->click();
        });
    }
    void TearDown() override {
        form_.reset();
        ui::SetMessageBoxHook({});
        qunsetenv("TEST_ENCODER_MODE");
    }

    // A window whose conversions find the encoder program in programFolder.
    void OpenForm(const QString& programFolder) {
        QFile settings(root_.filePath(u"settings.ini"_s));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\r\nDestination=" + OutputFolder().toUtf8() + "\r\n");
        settings.close();
        MainWindowContext context;
        context.identity = {u"ZELPRAM"_s, u"Imagoreel"_s, u"2.6"_s, u"ZELPRAM - Imagoreel"_s};
        context.settingsFolder = root_.path() + u'/';
        context.places.programFolder = programFolder;
        context.places.appDataFolder = root_.filePath(u"appdata"_s);
        form_ = std::make_unique<MainWindow>(std::move(context));
        form_->show();
    }

    void AddImages(QList<QSize> sizes) {
        QStringList paths;
        for (const QSize& size : sizes) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(paths.size() * 70, 200, 220));
            paths << root_.filePath(u"image %1.png"_s.arg(paths.size()));
            ASSERT_TRUE(image.save(paths.last()));
        }
        form_->ListPanel()->AddFiles(paths);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form_->ListPanel()->Entries().Count() == paths.size(); }, 30000));
    }

    // Clicks Convert and waits for the job to end; answers its outcome.
    ConversionOutcome Convert() {
        QSignalSpy ended(form_.get(), &MainWindow::ConversionEnded);
        form_->findChild<QPushButton*>(u"Button1"_s)->click();
        if (!ended.wait(kJobTimeoutMs)) return ConversionOutcome::NothingToDo;
        return ended.first().first().value<ConversionOutcome>();
    }

    // Clicks Convert and returns once the encoder reported its first progress.
    void StartAndWaitForEncoding() {
        form_->findChild<QPushButton*>(u"Button1"_s)->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form_->Progress()->StageText().startsWith(u"Encoding"_s); },
            kJobTimeoutMs));
        EXPECT_TRUE(form_->Progress()->isVisible());
        EXPECT_TRUE(form_->Progress()->isModal());
        EXPECT_FALSE(form_->findChild<QPushButton*>(u"Button1"_s)->isEnabled());
    }

    QString OutputFolder() const { return root_.filePath(u"out"_s); }
    QString WorkingFolder() const { return root_.filePath(u"appdata/ZELPRAM/Imagoreel/temp"_s); }

    void ExpectIdle() const {
        EXPECT_FALSE(form_->IsConverting());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(form_->findChild<QPushButton*>(u"Button1"_s)->isEnabled());
        EXPECT_FALSE(form_->Progress()->isVisible());
    }

    QTemporaryDir root_;
    std::unique_ptr<MainWindow> form_;
    QList<SeenBox> boxes_;
};

TEST_F(WindowConversionTest, ConvertsThroughTheEngineAndReportsTheFile) {
    OpenForm(testsupport::BinDir());
    AddImages({{160, 120}, {160, 120}, {160, 120}});
    ASSERT_EQ(Convert(), ConversionOutcome::Succeeded);

    const QString output = QDir(OutputFolder()).filePath(u"Imagoreel.mp4"_s);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].caption, u"SUCCESS"_s);
    EXPECT_EQ(boxes_[0].text, u"Filename: "_s + output);
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Information);
    EXPECT_TRUE(boxes_[0].busyPointer);
    EXPECT_FALSE(boxes_[0].convertEnabled);
    EXPECT_FALSE(boxes_[0].progressShown);  // no Cancel behind the result
    ExpectIdle();

    const testsupport::MediaInfo info = testsupport::ProbeMedia(output, true);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_FALSE(QDir(WorkingFolder()).exists());

    const QString log = form_->findChild<QPlainTextEdit*>(u"Memo1"_s)->toPlainText();
    EXPECT_TRUE(log.startsWith(u"ffmpeg "_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Commencing processing...\n"_s));
    EXPECT_TRUE(
        log.endsWith(u"Processing completed successfully.\n"
                     "**********************************\n\n"_s))
        << log.toStdString();
}

TEST_F(WindowConversionTest, AFailedEncoderRunShowsItsLastLinesBehindShowDetails) {
    qputenv("TEST_ENCODER_MODE", "partial-fail");  // prints "Conversion failed!", exits 1
    OpenForm(QStringLiteral(TEST_PROGRAM_DIR));
    AddImages({{80, 60}});
    EXPECT_EQ(Convert(), ConversionOutcome::Failed);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].caption, u"ERROR"_s);
    EXPECT_EQ(boxes_[0].text, u"The file could not be created!"_s);
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes_[0].details.contains(u"Conversion failed!"_s))
        << boxes_[0].details.toStdString();
    EXPECT_FALSE(boxes_[0].progressShown);
    ExpectIdle();
}

TEST_F(WindowConversionTest, ImagesOfDifferentSizesAskAndNoEndsTheJobQuietly) {
    OpenForm(testsupport::BinDir());
    AddImages({{80, 60}, {100, 60}});
    EXPECT_EQ(Convert(), ConversionOutcome::Declined);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].caption, u"Confirmation"_s);
    EXPECT_EQ(boxes_[0].text,
              u"Image dimensions (width and height) are not identical!\n\nContinue?"_s);
    EXPECT_FALSE(boxes_[0].busyPointer);
    ExpectIdle();
    EXPECT_FALSE(QDir(root_.filePath(u"appdata"_s)).exists());
    EXPECT_TRUE(form_->findChild<QPlainTextEdit*>(u"Memo1"_s)->toPlainText().isEmpty());
}

TEST_F(WindowConversionTest, CancelInTheProgressWindowLeavesNothingBehind) {
    qputenv("TEST_ENCODER_MODE", "hang");  // the encoder writes part of a file and never ends
    OpenForm(QStringLiteral(TEST_PROGRAM_DIR));
    AddImages({{80, 60}, {80, 60}});
    QSignalSpy ended(form_.get(), &MainWindow::ConversionEnded);
    StartAndWaitForEncoding();
    form_->Progress()->CancelButton()->click();
    ASSERT_TRUE(ended.wait(kJobTimeoutMs));
    EXPECT_EQ(ended.first().first().value<ConversionOutcome>(), ConversionOutcome::Cancelled);
    EXPECT_TRUE(boxes_.isEmpty());
    ExpectIdle();
    EXPECT_TRUE(QDir(OutputFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

TEST_F(WindowConversionTest, ClosingTheWindowCancelsTheJobAndWaitsForIt) {
    qputenv("TEST_ENCODER_MODE", "hang");
    OpenForm(QStringLiteral(TEST_PROGRAM_DIR));
    AddImages({{80, 60}, {80, 60}});
    StartAndWaitForEncoding();
    EXPECT_TRUE(form_->close());
    // Back from close: the job has ended and left nothing behind.
    EXPECT_FALSE(form_->isVisible());
    ExpectIdle();
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_TRUE(QDir(OutputFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

TEST_F(WindowConversionTest, ClosingFromInsideTheJobsQuestionClosesOnceTheJobEnded) {
    OpenForm(testsupport::BinDir());
    AddImages({{80, 60}, {100, 60}});
    ui::SetMessageBoxHook([this](QMessageBox& box) {
        EXPECT_FALSE(form_->close());  // the worker waits for this box
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(Convert(), ConversionOutcome::Cancelled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->isVisible(); }, kJobTimeoutMs));
    ExpectIdle();
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
    EXPECT_TRUE(QDir(OutputFolder()).entryList(QDir::Files).isEmpty());
}

// Between the last frame and the encoder's first report the window says the
// encoder is starting, its bar busy rather than full; the encoder's reports
// bring the bar back.
TEST(ProgressWindowStages, StartingTheEncoderShowsABusyBarNotAFullOne) {
    QWidget owner;
    ProgressWindow progress(&owner);
    progress.Begin();
    auto* bar = progress.findChild<QProgressBar*>(u"ProgressBar"_s);
    ASSERT_NE(bar, nullptr);
    progress.ShowProgress(ConversionPhase::Staging, 12, 12);
    EXPECT_EQ(bar->value(), bar->maximum());
    progress.ShowProgress(ConversionPhase::StartingEncoder, 0, 48000);
    EXPECT_EQ(progress.StageText(), u"Starting the encoder…"_s);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0);  // busy
    progress.ShowProgress(ConversionPhase::Encoding, 12000, 48000);
    EXPECT_EQ(progress.StageText(), u"Encoding 0:12 of 0:48"_s);
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->value(), 250);
    progress.End();
}

}  // namespace
