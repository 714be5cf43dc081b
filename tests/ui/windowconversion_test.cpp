// Conversions started from the main window: the job runs on a worker while
// the window's boxes, busy state, progress window and log follow it; it can
// be cancelled from the progress window or by closing either window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "support/closebox.h"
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
        // Nothing modal holds the window's close box back, yet its parts
        // take no input.
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        EXPECT_TRUE(form_->isEnabled());
        for (const QWidget* part : HeldParts()) EXPECT_FALSE(part->isEnabled());
        EXPECT_FALSE(form_->findChild<QPushButton*>(u"Button1"_s)->isEnabled());
        // Its shortcuts do nothing either (F1 would open the help page).
        QApplication::setActiveWindow(form_.get());
        QSignalSpy help(form_->findChild<QAction*>(u"Help2"_s), &QAction::triggered);
        QTest::keyClick(form_.get(), Qt::Key_F1);
        EXPECT_EQ(help.count(), 0);
    }

    // The window's list and fields, menus and toolbar.
    QList<QWidget*> HeldParts() const {
        QList<QWidget*> parts{form_->centralWidget()};
        parts << form_->menuBar() << form_->findChild<QToolBar*>(u"ToolBar1"_s);
        return parts;
    }

    QString OutputFolder() const { return root_.filePath(u"out"_s); }
    QString WorkingFolder() const { return root_.filePath(u"appdata/ZELPRAM/Imagoreel/temp"_s); }

    void ExpectIdle() const {
        EXPECT_FALSE(form_->IsConverting());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(form_->findChild<QPushButton*>(u"Button1"_s)->isEnabled());
        for (const QWidget* part : HeldParts()) EXPECT_TRUE(part->isEnabled());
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

// Every way to stop a running conversion ends it as Cancel does: no box, no
// video, no working folder, the window as it was; the main window's close box
// closes the window too, once the job has ended.
struct CancelWay {
    const char* name;
    std::function<void(MainWindow&)> act;
    bool closesWindow;
};

void PrintTo(const CancelWay& c, std::ostream* os) {
    *os << c.name;
}

class CancelWays : public WindowConversionTest, public ::testing::WithParamInterface<CancelWay> {};

TEST_P(CancelWays, EndTheJobAsCancelDoesAndLeaveNothingBehind) {
    qputenv("TEST_ENCODER_MODE", "hang");  // the encoder writes part of a file and never ends
    OpenForm(QStringLiteral(TEST_PROGRAM_DIR));
    AddImages({{80, 60}, {80, 60}});
    QSignalSpy ended(form_.get(), &MainWindow::ConversionEnded);
    StartAndWaitForEncoding();
    GetParam().act(*form_);
    EXPECT_EQ(form_->Progress()->StageText(), u"Cancelling..."_s);
    ASSERT_TRUE(ended.wait(kJobTimeoutMs));
    EXPECT_EQ(ended.first().first().value<ConversionOutcome>(), ConversionOutcome::Cancelled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form_->isVisible() != GetParam().closesWindow; },
                                kJobTimeoutMs));
    EXPECT_TRUE(boxes_.isEmpty());
    ExpectIdle();
    EXPECT_TRUE(QDir(OutputFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelWays,
    ::testing::Values(
        CancelWay{"CancelButton", [](MainWindow& w) { w.Progress()->CancelButton()->click(); },
                  false},
        CancelWay{"EscapeInTheProgressWindow",
                  [](MainWindow& w) { QTest::keyClick(w.Progress(), Qt::Key_Escape); }, false},
        CancelWay{"ProgressWindowsCloseBox",
                  [](MainWindow& w) {
                      EXPECT_TRUE(testsupport::PressCloseBox(w.Progress()->windowHandle()));
                  },
                  false},
        CancelWay{"MainWindowsCloseBox",
                  [](MainWindow& w) { EXPECT_TRUE(testsupport::PressCloseBox(w.windowHandle())); },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* watched) { watched->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shown;
        return false;
    }
};

// Every box of a conversion opens with the progress window closed, and a
// reason known before the encoder runs is in the box's own text. A picture
// that can't be read gets its box while staging goes on; the progress window
// opens again after it.
struct EarlyBoxCase {
    const char* name;
    // Sets the window up in the test's folder, which holds "image 0.png" and
    // "image 1.png", in the list.
    std::function<void(MainWindow&, const QDir& root)> arrange;
    ConversionOutcome outcome;
    QStringList texts;  // the boxes', with {root} for the test's folder
    int progressShown;  // times the progress window was shown
};

void PrintTo(const EarlyBoxCase& c, std::ostream* os) {
    *os << c.name;
}

class EarlyBoxes : public WindowConversionTest,
                   public ::testing::WithParamInterface<EarlyBoxCase> {};

TEST_P(EarlyBoxes, OpenWithTheProgressWindowClosedAndSayWhy) {
    const EarlyBoxCase& c = GetParam();
    OpenForm(testsupport::BinDir());
    AddImages({{80, 60}, {80, 60}});
    const QDir root(root_.path());
    c.arrange(*form_, root);
    ShowCounter progress(form_->Progress());
    EXPECT_EQ(Convert(), c.outcome);
    QStringList texts;
    for (const SeenBox& box : boxes_) {
        texts << box.text;
        EXPECT_FALSE(box.progressShown) << box.text.toStdString();
        EXPECT_TRUE(box.details.isEmpty()) << box.details.toStdString();
    }
    QStringList expected = c.texts;
    expected.replaceInStrings(u"{root}"_s, root.path());
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(progress.shown, c.progressShown);
    ExpectIdle();
    EXPECT_FALSE(QDir(WorkingFolder()).exists());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyBoxes,
    ::testing::Values(
        EarlyBoxCase{"DestinationBelowAFile",
                     [](MainWindow& w, const QDir& root) {
                         QFile notes(root.filePath(u"notes.txt"_s));
                         ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
                         w.UseDestinationFolder(root.filePath(u"notes.txt/out"_s));
                     },
                     ConversionOutcome::Failed,
                     {u"The file could not be created!\nThe destination folder "
                      u"\"{root}/notes.txt/out\" can't be made: \"{root}/notes.txt\" is a "
                      u"file."_s},
                     1},
        EarlyBoxCase{
            "MissingAudioFile",
            [](MainWindow& w, const QDir& root) {
                w.findChild<QLineEdit*>(u"EditAudio"_s)->setText(root.filePath(u"no such.mp3"_s));
            },
            ConversionOutcome::Failed,
            {u"The audio file {root}/no such.mp3 does not exist."_s},
            1},
        EarlyBoxCase{"PictureGoneBeforeStaging",
                     [](MainWindow&, const QDir& root) {
                         ASSERT_TRUE(QFile::remove(root.filePath(u"image 0.png"_s)));
                     },
                     ConversionOutcome::Succeeded,
                     {u"{root}/image 0.png no longer exists: it was moved or deleted after it "
                      u"was added to the list."_s,
                      u"Filename: {root}/out/Imagoreel.mp4"_s},
                     2}),
    [](const auto& info) { return std::string(info.param.name); });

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
