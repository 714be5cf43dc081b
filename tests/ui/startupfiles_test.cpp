// The files the program is started with, in the main window under the
// offscreen platform: a project opens, images are added after its entries,
// relative names are taken from the current folder, and what can't be opened
// gets its box while the rest still comes in.
#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "project/projectfile.h"
#include "support/projectprint.h"
#include "support/qtprint.h"
#include "support/scopedenv.h"
#include "support/testpaths.h"
#include "ui/imagelistpanel.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/startupfiles.h"
#include "ui/windowproject.h"

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"ZELPRAM - Imagoreel"_s;

class StartupFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(u"settings"_s));
        ASSERT_TRUE(QDir(root_.path()).mkpath(u"show/photos"_s));
        cacheHomeSetting_.emplace("XDG_CACHE_HOME", root_.filePath(u"cache"_s).toUtf8());
        ui::SetMessageBoxHook([this](QMessageBox& box) {
            boxes_ << box.text();
            box.button(QMessageBox::Ok)->click();
        });
        previousFolder_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root_.filePath(u"show"_s)));
    }
    void TearDown() override {
        QDir::setCurrent(previousFolder_);
        form_.reset();
        ui::SetMessageBoxHook({});
        cacheHomeSetting_.reset();
    }

    // A fresh window started with `files`, once everything has come in.
    void Start(const QStringList& files) {
        MainWindowContext context;
        context.identity = {u"ZELPRAM"_s, u"Imagoreel"_s, u"2.6"_s, kTitle};
        context.settingsFolder = root_.filePath(u"settings/"_s);
        context.places.appDataFolder = root_.filePath(u"appdata"_s);
        context.places.programFolder = testsupport::BinDir();
        context.programPath = u"/bin/true"_s;
        form_ = std::make_unique<MainWindow>(std::move(context));
        boxes_.clear();
        ui::OpenStartupFiles(*form_->Project(), *form_->ListPanel(), files);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !form_->Project()->IsOpening() && !form_->ListPanel()->IsAdding(); },
            60000));
    }

    QString Picture(const QString& relative) {
        const QString path = root_.filePath(relative);
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }

    QString WriteFile(const QString& relative, const QByteArray& bytes) {
        const QString path = root_.filePath(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::vector<ShowEntry> ListEntries() const {
        return form_->ListPanel()->Entries().ShowEntries();
    }

    QTemporaryDir root_;
    QString previousFolder_;
    std::optional<testsupport::ScopedEnv> cacheHomeSetting_;
    QStringList boxes_;
    std::unique_ptr<MainWindow> form_;
};

}  // namespace

// As a double-click with images beside it would start it: the project opens
// with its choices, and the images, named relative to the current folder or
// in full, follow its entries in the order given, although the project's
// entries are checked in the background.
TEST_F(StartupFilesTest, AProjectOpensAndTheImagesGivenFollowItsEntries) {
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString b = Picture(u"show/photos/b.png"_s);
    const QString c = Picture(u"show/photos/c c.png"_s);
    const QString d = Picture(u"ünï d.png"_s);
    ShowChoices choices;
    choices.durationMs = 1750;
    choices.format = VideoFormat::Mkv;
    ASSERT_TRUE(project::SaveProjectFile(root_.filePath(u"show/my show.imagoreel"_s),
                                         {{{a, 500}, {b, 0}}, choices}));

    Start({u"photos/c c.png"_s, u"./my show.imagoreel"_s, d});

    EXPECT_EQ(ListEntries(), (std::vector<ShowEntry>{{a, 500}, {b, 0}, {c, 0}, {d, 0}}));
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u"|"_s).toStdString();
    EXPECT_EQ(form_->windowTitle(), u"my show[*] - "_s + kTitle);
    EXPECT_EQ(form_->GatherSettings().format, VideoFormat::Mkv);
    EXPECT_EQ(form_->GatherSettings().durationMs, 1750);
}

// Whatever can't be opened says so in a box of its own; the images that can
// be added still are, in order, and no project is left half open.
TEST_F(StartupFilesTest, WhatCantBeOpenedGetsItsBoxAndTheRestComesIn) {
    const QString a = Picture(u"show/photos/a.png"_s);
    const QString b = Picture(u"show/photos/b.png"_s);
    const QString first = root_.filePath(u"show/first.imagoreel"_s);
    ASSERT_TRUE(project::SaveProjectFile(first, {{{b, 0}}, {}}));
    const QString second = root_.filePath(u"show/second.IMAGOREEL"_s);
    ASSERT_TRUE(project::SaveProjectFile(second, {{{a, 0}}, {}}));
    const QString notAProject = WriteFile(u"show/list.imagoreel"_s, "a shopping list\n");
    const QString notAnImage = WriteFile(u"show/notes.txt"_s, "notes\n");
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
        Start(c.files);
        EXPECT_EQ(ListEntries(), c.list);
        EXPECT_EQ(form_->windowTitle(), c.title);
        ASSERT_EQ(boxes_.size(), c.boxesNaming.size()) << boxes_.join(u"|"_s).toStdString();
        for (qsizetype i = 0; i < boxes_.size(); ++i)
            EXPECT_TRUE(boxes_[i].contains(c.boxesNaming[i])) << boxes_[i].toStdString();
    }
}
