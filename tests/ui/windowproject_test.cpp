// Projects in the main window under the offscreen platform: opening one
// (its choices, its entries in order with their durations, the files it
// can't add in one box), files that are no project, the title's mark, the
// question to save that only an open, changed project asks, and the files
// the program is started with.
#include <gtest/gtest.h>

#include <optional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "project/projectfile.h"
#include "support/projectprint.h"
#include "support/qtprint.h"
#include "support/scopedenv.h"
#include "support/testpaths.h"
#include "ui/filedialogs.h"
#include "ui/imagelistmodel.h"
#include "ui/imagelistpanel.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/startupfiles.h"
#include "ui/windowproject.h"

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"ZELPRAM - Imagoreel"_s;

class WindowProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(u"settings"_s));
        ASSERT_TRUE(QDir(root_.path()).mkpath(u"show/photos"_s));
        cacheHomeSetting_.emplace("XDG_CACHE_HOME", root_.filePath(u"cache"_s).toUtf8());
        // Every box is recorded and answered with `answer_` where it offers
        // that button, otherwise with OK.
        ui::SetMessageBoxHook([this](QMessageBox& box) {
            boxes_ << box.text();
            QAbstractButton* button = box.button(answer_);
            (button ? button : box.button(QMessageBox::Ok))->click();
        });
        form_ = Open();
    }
    void TearDown() override {
        form_.reset();
        ui::SetMessageBoxHook({});
        ui::SetFileDialogHook({});
        cacheHomeSetting_.reset();
    }

    // The title's mark brought up to date with the last change.
    void WaitForMark() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return form_->Project()->MarkUpToDate(); }, 5000));
    }

    std::unique_ptr<MainWindow> Open() {
        MainWindowContext context;
        context.identity = {u"ZELPRAM"_s, u"Imagoreel"_s, u"2.6"_s, kTitle};
        context.settingsFolder = root_.filePath(u"settings/"_s);
        context.places.appDataFolder = root_.filePath(u"appdata"_s);
        context.places.programFolder = testsupport::BinDir();  // measures audio tracks
        context.programPath = u"/bin/true"_s;
        return std::make_unique<MainWindow>(std::move(context));
    }

    QString Picture(const QString& relative, int width = 8, int height = 6) {
        const QString path = root_.filePath(relative);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }

    // Choices unlike the window's defaults, each of them.
    ShowChoices ProjectChoices() const {
        ShowChoices s;
        s.audioPath = root_.filePath(u"show/song.mp3"_s);
        s.durationMs = 1750;
        s.format = VideoFormat::Mkv;
        s.resolution = Resolution::FullHd;
        s.encoder = EncoderChoice::Software;
        s.fit = ImageFit::Fit;
        s.smoothScaling = true;
        s.gifQuality = GifQuality::High;
        s.audioEnd = AudioEnd::WithImages;
        s.transition = Transition::Slide;
        s.transitionMs = 250;
        s.motion = Motion::PanAndZoom;
        return s;
    }

    QString SaveProject(const QString& relative, const std::vector<ShowEntry>& entries) {
        const QString path = root_.filePath(relative);
        EXPECT_TRUE(project::SaveProjectFile(path, {entries, ProjectChoices()}));
        return path;
    }

    // Opens the project through File > Open Project... and waits until its
    // entries are all in.
    void OpenProject(const QString& path) {
        ui::SetFileDialogHook([path](QFileDialog&) { return QStringList{path}; });
        form_->findChild<QAction*>(u"OpenProject1"_s)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Project()->IsOpening(); }, 60000));
    }

    void AddFiles(const QStringList& paths) {
        form_->ListPanel()->AddFiles(paths);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->ListPanel()->IsAdding(); }, 60000));
    }

    // A fresh window started with `files` in the folder show/, as the file
    // manager or a command line starts the program, once all has come in.
    void StartWith(const QStringList& files) {
        form_ = Open();
        boxes_.clear();
        const QString previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root_.filePath(u"show"_s)));
        ui::OpenStartupFiles(*form_->Project(), *form_->ListPanel(), files);
        QDir::setCurrent(previous);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !form_->Project()->IsOpening() && !form_->ListPanel()->IsAdding(); },
            60000));
    }

    std::vector<ShowEntry> ListEntries() const {
        return form_->ListPanel()->Entries().ShowEntries();
    }

    QSpinBox* Duration() const { return form_->findChild<QSpinBox*>(u"SpinEdit1"_s); }

    QTemporaryDir root_;
    std::optional<testsupport::ScopedEnv> cacheHomeSetting_;
    QStringList boxes_;
    QMessageBox::StandardButton answer_ = QMessageBox::Ok;
    std::unique_ptr<MainWindow> form_;
};

}  // namespace

// The list is replaced by the project's entries, in order, each with its own
// duration; the two that can't be added are named in one box and the rest
// open. The choices go into the window.
TEST_F(WindowProjectTest, OpeningPutsTheEntriesInOrderAndListsTheFilesLeftOutInOneBox) {
    AddFiles({Picture(u"earlier.png"_s)});
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString b = Picture(u"show/photos/b b.png"_s, 6, 8);
    const QString c = Picture(u"show/c #1.png"_s);
    const QString missing = root_.filePath(u"show/photos/gone.png"_s);
    const QString broken = root_.filePath(u"show/photos/broken.png"_s);
    QFile brokenFile(broken);
    ASSERT_TRUE(brokenFile.open(QIODevice::WriteOnly));
    brokenFile.write("not a picture");
    brokenFile.close();
    const QString path =
        SaveProject(u"show/holiday.imagoreel"_s,
                    {{a, 0}, {missing, 500}, {b, 1500}, {broken, 0}, {c, 0}, {a, 250}});

    OpenProject(path);

    EXPECT_EQ(ListEntries(), (std::vector<ShowEntry>{{a, 0}, {b, 1500}, {c, 0}, {a, 250}}));
    ASSERT_EQ(boxes_.size(), 1) << boxes_.join(u"|"_s).toStdString();
    EXPECT_TRUE(boxes_[0].startsWith(u"2 images of \"holiday\" could not be added"_s))
        << boxes_.join(u"|"_s).toStdString();
    EXPECT_TRUE(boxes_[0].contains(missing)) << boxes_.join(u"|"_s).toStdString();
    EXPECT_TRUE(boxes_[0].contains(broken)) << boxes_.join(u"|"_s).toStdString();
    EXPECT_TRUE(form_->GatherSettings() == ProjectChoices());
    EXPECT_EQ(form_->windowTitle(), u"holiday[*] - "_s + kTitle);
    EXPECT_FALSE(form_->isWindowModified());
    // 1750 + 1500 + 1750 + 250 ms, the project's image duration for those
    // without their own.
    EXPECT_EQ(form_->findChild<QLabel*>(u"CountPanel"_s)->text(), u"4 files, 0:05"_s);
}

// A file that can't be opened as a project gets its box, and the list, the
// choices and the title stay as they were.
TEST_F(WindowProjectTest, AFileThatIsNoProjectOrANewerOneChangesNothing) {
    const QString image = Picture(u"show/photos/a.png"_s);
    AddFiles({image});
    Duration()->setValue(3000);
    const QString good = SaveProject(u"show/good.imagoreel"_s, {{image, 100}});
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray whole = goodFile.readAll();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"text", "a shopping list\n", "is not an Imagoreel project."},
        {"cut short", whole.left(whole.size() / 2), "is a damaged Imagoreel project"},
        {"newer", QByteArray(whole).replace("\"version\": 1", "\"version\": 7"),
         "was made by a newer version of Imagoreel"},
    };
    const ConversionSettings before = form_->GatherSettings();
    for (const auto& c : cases) {
        boxes_.clear();
        const QString path = root_.filePath(u"show/%1.imagoreel"_s.arg(QLatin1String(c.name)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        OpenProject(path);

        ASSERT_EQ(boxes_.size(), 1) << c.name;
        EXPECT_TRUE(boxes_[0].contains(QString::fromLatin1(c.says)))
            << boxes_.join(u"|"_s).toStdString();
        EXPECT_EQ(ListEntries(), (std::vector<ShowEntry>{{image, 0}})) << c.name;
        EXPECT_TRUE(form_->GatherSettings() == before) << c.name;
        EXPECT_EQ(form_->windowTitle(), kTitle) << c.name;
    }
}

// Without a project nothing new is asked; with one the title carries the
// mark while the list or a choice differs from the file.
TEST_F(WindowProjectTest, OnlyAnOpenProjectWithChangesAsksBeforeClosing) {
    AddFiles({Picture(u"show/photos/a.png"_s)});
    Duration()->setValue(2222);
    form_->findChild<QAction*>(u"Crossfade1"_s)->trigger();
    EXPECT_TRUE(form_->close());
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u"|"_s).toStdString();

    form_ = Open();
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString b = Picture(u"show/photos/b.png"_s);
    const QString path = SaveProject(u"show/trip.imagoreel"_s, {{a, 0}, {b, 400}});
    OpenProject(path);
    EXPECT_FALSE(form_->isWindowModified());

    // Changed and changed back: no mark.
    Duration()->setValue(4000);
    WaitForMark();
    EXPECT_TRUE(form_->isWindowModified());
    Duration()->setValue(ProjectChoices().durationMs);
    WaitForMark();
    EXPECT_FALSE(form_->isWindowModified());

    form_->ListPanel()->MoveToBottom();  // nothing selected: no change
    form_->ListPanel()->Model()->SetSelected(0, true);
    form_->ListPanel()->MoveToBottom();
    WaitForMark();
    EXPECT_TRUE(form_->isWindowModified());

    answer_ = QMessageBox::Cancel;
    EXPECT_FALSE(form_->close());
    EXPECT_EQ(boxes_, QStringList{u"Save the changes to the project \"trip\"?"_s});
    EXPECT_TRUE(form_->isWindowModified());

    // Exit asks the same; Discard closes and leaves the file as it was.
    boxes_.clear();
    answer_ = QMessageBox::Discard;
    const base::Result<Show> before = project::LoadProjectFile(path);
    form_->findChild<QAction*>(u"Exit1"_s)->trigger();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(boxes_.size(), 1);
    EXPECT_EQ(project::LoadProjectFile(path)->entries, before->entries);
}

TEST_F(WindowProjectTest, SaveAnswersTheQuestionBySavingAndSaveAsNamesANewProject) {
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString b = Picture(u"show/photos/b.png"_s);
    AddFiles({a, b});
    // Saving makes a project of what the window holds, as opening does.
    QString offered;
    ui::SetFileDialogHook([&](QFileDialog& dialog) {
        offered = dialog.defaultSuffix();
        return QStringList{root_.filePath(u"show/first.imagoreel"_s)};
    });
    form_->findChild<QAction*>(u"SaveProject1"_s)->trigger();
    EXPECT_EQ(offered, u"imagoreel"_s);
    EXPECT_EQ(form_->windowTitle(), u"first[*] - "_s + kTitle);
    EXPECT_FALSE(form_->isWindowModified());
    QFile first(root_.filePath(u"show/first.imagoreel"_s));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll().contains("\"path\": \"photos/b.png\""));

    form_->ListPanel()->Model()->SetSelected(0, true);
    form_->ListPanel()->DeleteSelected();
    WaitForMark();
    EXPECT_TRUE(form_->isWindowModified());

    // Opening another project asks first; Save writes the change.
    const QString other = SaveProject(u"show/other.imagoreel"_s, {{a, 900}});
    answer_ = QMessageBox::Save;
    OpenProject(other);
    EXPECT_EQ(boxes_, QStringList{u"Save the changes to the project \"first\"?"_s});
    EXPECT_EQ(project::LoadProjectFile(root_.filePath(u"show/first.imagoreel"_s))->entries,
              (std::vector<ShowEntry>{{b, 0}}));
    EXPECT_EQ(ListEntries(), (std::vector<ShowEntry>{{a, 900}}));
    EXPECT_EQ(form_->windowTitle(), u"other[*] - "_s + kTitle);

    // Save As writes a new file and the window goes on with it.
    ui::SetFileDialogHook([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        return QStringList{root_.filePath(u"copy.imagoreel"_s)};
    });
    form_->findChild<QAction*>(u"SaveProjectAs1"_s)->trigger();
    EXPECT_EQ(form_->windowTitle(), u"copy[*] - "_s + kTitle);
    EXPECT_EQ(project::LoadProjectFile(root_.filePath(u"copy.imagoreel"_s))->entries,
              (std::vector<ShowEntry>{{a, 900}}));
}

// A project whose images are fitted to its track: the field shows each
// image's share once the track is measured, which is no change to the
// project, and the project keeps its own image duration when saved.
TEST_F(WindowProjectTest, AProjectFittedToItsTrackKeepsItsOwnImageDuration) {
    const QString tone = root_.filePath(u"show/tone.wav"_s);
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s,
                                              u"-i"_s, u"sine=duration=3"_s, tone}),
              0);
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString b = Picture(u"show/photos/b.png"_s);
    ShowChoices fitted = ProjectChoices();
    fitted.format = VideoFormat::Mp4;
    fitted.audioPath = tone;
    fitted.audioEnd = AudioEnd::FitToTrack;
    fitted.durationMs = 1500;
    const QString path = root_.filePath(u"show/fitted.imagoreel"_s);
    ASSERT_TRUE(project::SaveProjectFile(path, {{{a, 1000}, {b, 0}, {a, 0}}, fitted}));

    OpenProject(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Duration()->value() == 1000; }, 30000));
    WaitForMark();
    EXPECT_FALSE(form_->isWindowModified());

    const QString copy = root_.filePath(u"show/copy.imagoreel"_s);
    ui::SetFileDialogHook([&](QFileDialog&) { return QStringList{copy}; });
    form_->findChild<QAction*>(u"SaveProjectAs1"_s)->trigger();
    const base::Result<Show> saved = project::LoadProjectFile(copy);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->choices, fitted);

    // Another project, not fitted: its own duration comes into the field.
    OpenProject(SaveProject(u"show/plain.imagoreel"_s, {{b, 0}}));
    EXPECT_EQ(Duration()->value(), ProjectChoices().durationMs);
    EXPECT_FALSE(Duration()->isReadOnly());
}

// A project dropped on the window opens; images dropped are added as before.
TEST_F(WindowProjectTest, ADroppedProjectOpensAndDroppedImagesAreAdded) {
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString path = SaveProject(u"show/dropped.imagoreel"_s, {{a, 700}});
    const auto drop = [this](const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // Qt hands a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &drop);
        EXPECT_TRUE(drop.isAccepted());
    };

    drop(path);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form_->Project()->Path() == path && !form_->Project()->IsOpening(); }, 60000));
    EXPECT_EQ(ListEntries(), (std::vector<ShowEntry>{{a, 700}}));

    drop(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->ListPanel()->Entries().Count() == 2; }, 60000));
    EXPECT_EQ(ListEntries(), (std::vector<ShowEntry>{{a, 700}, {a, 0}}));
    WaitForMark();
    EXPECT_TRUE(form_->isWindowModified());
}

TEST_F(WindowProjectTest, TheProjectCommandsHaveTheirKeys) {
    const struct {
        const char* name;
        const char* text;
        QKeySequence keys;
    } commands[] = {
        {"OpenProject1", "Open Project...", QKeySequence(u"Ctrl+O"_s)},
        {"SaveProject1", "Save Project", QKeySequence(u"Ctrl+S"_s)},
        {"SaveProjectAs1", "Save Project As...", QKeySequence(u"Ctrl+Shift+S"_s)},
    };
    const QList<QAction*> fileMenu = form_->menuBar()->actions().first()->menu()->actions();
    for (const auto& c : commands) {
        const QAction* action = form_->findChild<QAction*>(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(action->shortcut(), c.keys) << c.name;
        EXPECT_TRUE(fileMenu.contains(action)) << c.name;
    }
}

// As a double-click with images beside it would start it: the project opens
// with its choices, and the images, named relative to the current folder or
// in full, follow its entries in the order given, although the project's
// entries are checked in the background.
TEST_F(WindowProjectTest, StartedWithAProjectItOpensAndTheImagesGivenFollowItsEntries) {
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString b = Picture(u"show/photos/b.png"_s);
    const QString c = Picture(u"show/photos/c c.png"_s);
    const QString d = Picture(u"ünï d.png"_s);
    SaveProject(u"show/my show.imagoreel"_s, {{a, 500}, {b, 0}});

    StartWith({u"photos/c c.png"_s, u"./my show.imagoreel"_s, d});

    EXPECT_EQ(ListEntries(), (std::vector<ShowEntry>{{a, 500}, {b, 0}, {c, 0}, {d, 0}}));
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u"|"_s).toStdString();
    EXPECT_EQ(form_->windowTitle(), u"my show[*] - "_s + kTitle);
    EXPECT_TRUE(form_->GatherSettings() == ProjectChoices());
}

// Started with what can't be opened: each says so in a box of its own, the
// images that can be added still are, in order, and the window holds one
// project.
TEST_F(WindowProjectTest, StartedWithWhatCantBeOpenedEachGetsItsBoxAndTheRestComesIn) {
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString b = Picture(u"show/photos/b.png"_s);
    const QString first = SaveProject(u"show/first.imagoreel"_s, {{b, 0}});
    const QString second = SaveProject(u"show/second.IMAGOREEL"_s, {{a, 0}});
    const auto write = [&](const QString& relative, const QByteArray& bytes) {
        QFile file(root_.filePath(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString notAProject = write(u"show/list.imagoreel"_s, "a shopping list\n");
    const QString notAnImage = write(u"show/notes.txt"_s, "notes\n");
    const QString missing = root_.filePath(u"show/gone.png"_s);

    const struct {
        const char* name;
        QStringList files;
        std::vector<ShowEntry> list;
        QString title;
        QStringList boxesNaming;  // one box naming each, in this order
    } cases[] = {
        {"images only",
         {a, missing, notAnImage, b},
         {{a, 0}, {b, 0}},
         kTitle,
         {missing, notAnImage}},
        {"no project", {notAProject, a}, {{a, 0}}, kTitle, {u"list.imagoreel"_s}},
        {"two projects", {first, a, second}, {{b, 0}, {a, 0}}, u"first[*] - "_s + kTitle, {second}},
        {"nothing", {u""_s}, {}, kTitle, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.files);
        EXPECT_EQ(ListEntries(), c.list);
        EXPECT_EQ(form_->windowTitle(), c.title);
        ASSERT_EQ(boxes_.size(), c.boxesNaming.size()) << boxes_.join(u"|"_s).toStdString();
        for (qsizetype i = 0; i < boxes_.size(); ++i)
            EXPECT_TRUE(boxes_[i].contains(c.boxesNaming[i])) << boxes_[i].toStdString();
    }
}
