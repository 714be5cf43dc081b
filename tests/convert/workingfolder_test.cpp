#include "convert/workingfolder.h"
#include "convert/deletefoldertree.h"
#include "platform/filelock.h"

#include "support/imagefixtures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using testsupport::WriteBytes;

class WorkingFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Program()));
        ASSERT_TRUE(WriteBytes(Program() + u"/real-encoder"_s, "#!/bin/sh\n"));
        QFile::setPermissions(Program() + u"/real-encoder"_s,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The build folder's encoder is a link; its copy must be the content.
        ASSERT_TRUE(QFile::link(Program() + u"/real-encoder"_s, Program() + u"/ffmpeg"_s));
        ASSERT_TRUE(WriteBytes(Program() + u"/font.ttf"_s, "font"));
    }
    QString Program() const { return root_.path() + u"/program"_s; }
    QString AppData() const { return root_.path() + u"/appdata"_s; }
    QString Temp() const { return AppData() + u"/ZELPRAM/Imagoreel/temp"_s; }
    WorkingFolder Prepare() {
        return PrepareWorkingFolder(Program(), AppData(), u"ZELPRAM"_s, u"Imagoreel"_s);
    }
    QTemporaryDir root_;
};

TEST_F(WorkingFolderTest, EmptiesTheFolderAndCopiesEncoderAndFont) {
    ASSERT_TRUE(QDir().mkpath(Temp() + u"/leftover/deeper"_s));
    ASSERT_TRUE(WriteBytes(Temp() + u"/7.jpg"_s, "old frame"));
    ASSERT_TRUE(WriteBytes(Temp() + u"/.hidden"_s, "old"));
    ASSERT_TRUE(WriteBytes(Temp() + u"/leftover/deeper/x"_s, "old"));

    const WorkingFolder folder = Prepare();
    EXPECT_EQ(folder.Path(), Temp());
    EXPECT_EQ(folder.Missing(), MissingFile::None);
    QStringList names =
        QDir(Temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(names, (QStringList{u"ffmpeg"_s, u"font.ttf"_s}));
    const QFileInfo encoder(Temp() + u"/ffmpeg"_s);
    EXPECT_FALSE(encoder.isSymLink());
    EXPECT_TRUE(encoder.isExecutable());
    QFile copy(encoder.filePath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "#!/bin/sh\n");
}

TEST_F(WorkingFolderTest, ReportsTheEncoderBeforeTheFont) {
    QFile::remove(Program() + u"/font.ttf"_s);
    EXPECT_EQ(Prepare().Missing(), MissingFile::Font);
    QFile::remove(Program() + u"/ffmpeg"_s);
    EXPECT_EQ(Prepare().Missing(), MissingFile::Encoder);
}

TEST_F(WorkingFolderTest, ASecondConversionAtTheSameTimeGetsItsOwnFolder) {
    const WorkingFolder first = Prepare();
    ASSERT_TRUE(WriteBytes(first.Path() + u"/0.jpg"_s, "frame of the first"));
    {
        const WorkingFolder second = Prepare();
        EXPECT_NE(second.Path(), first.Path());
        EXPECT_EQ(second.Missing(), MissingFile::None);
        const WorkingFolder third = Prepare();
        EXPECT_NE(third.Path(), first.Path());
        EXPECT_NE(third.Path(), second.Path());
        // The first conversion's frames are untouched.
        EXPECT_TRUE(QFile::exists(first.Path() + u"/0.jpg"_s));
        DeleteFolderTree(second.Path());
        DeleteFolderTree(third.Path());
    }
    // Only the shared lock file stays behind.
    EXPECT_EQ(QDir(AppData() + u"/ZELPRAM/Imagoreel"_s)
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"temp"_s, u"temp.lock"_s}));
}

TEST_F(WorkingFolderTest, LockIsReleasedWithTheObject) {
    { const WorkingFolder first = Prepare(); }
    EXPECT_EQ(Prepare().Path(), Temp());
}

// An instance that crashed leaves its "temp-<pid>" folder and lock file; no
// one holds the lock any more. The next conversion removes them, and leaves
// alone the folder of an instance that still runs (its lock is held) and
// names that only look alike.
TEST_F(WorkingFolderTest, RemovesFoldersOfCrashedInstancesButNotOfRunningOnes) {
    const QString base = AppData() + u"/ZELPRAM/Imagoreel"_s;
    for (const QString& name : {u"temp-4001"_s, u"temp-4002-2"_s, u"temp-4003"_s}) {
        ASSERT_TRUE(QDir().mkpath(base + u"/"_s + name + u"/sub"_s));
        ASSERT_TRUE(WriteBytes(base + u"/"_s + name + u"/0.jpg"_s, "frame"));
        ASSERT_TRUE(WriteBytes(base + u"/"_s + name + u".lock"_s, ""));
    }
    ASSERT_TRUE(WriteBytes(base + u"/temp-4004.lock"_s, ""));  // crashed before its folder
    ASSERT_TRUE(QDir().mkpath(base + u"/temp-notes"_s));
    ASSERT_TRUE(WriteBytes(base + u"/temporary.txt"_s, "mine"));
    const platform::FileLock running(base + u"/temp-4003.lock"_s,
                                     platform::FileLock::Mode::Exclusive);
    ASSERT_TRUE(running.IsHeld());

    const WorkingFolder folder = Prepare();
    EXPECT_EQ(folder.Path(), Temp());
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"temp"_s, u"temp-4003"_s, u"temp-4003.lock"_s, u"temp-notes"_s,
                           u"temp.lock"_s, u"temporary.txt"_s}));
    EXPECT_TRUE(QFile::exists(base + u"/temp-4003/0.jpg"_s));
}

TEST(DeleteFolderTree, RemovesEverythingButDoesNotFollowLinks) {
    QTemporaryDir root;
    const QString outside = root.path() + u"/outside"_s;
    const QString tree = root.path() + u"/tree"_s;
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(WriteBytes(outside + u"/keep.txt"_s, "keep"));
    ASSERT_TRUE(QDir().mkpath(tree + u"/sub/.hiddendir"_s));
    ASSERT_TRUE(WriteBytes(tree + u"/sub/.hiddendir/f"_s, "x"));
    ASSERT_TRUE(WriteBytes(tree + u"/.hidden"_s, "x"));
    ASSERT_TRUE(QFile::link(outside, tree + u"/linkdir"_s));
    ASSERT_TRUE(QFile::link(outside + u"/keep.txt"_s, tree + u"/linkfile"_s));

    DeleteFolderTree(tree);
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFile::exists(outside + u"/keep.txt"_s));

    DeleteFolderTree(root.path() + u"/missing"_s);  // nothing to do, no harm
}
