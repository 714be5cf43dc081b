// Replacing a user's file: the old file stays whole whenever the new one
// can't be written completely, and what a save leaves behind is its own
// business only while it runs.
#include "platform/filewriting.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/partialfiles.h"
#include "support/ownmount.h"

using namespace Qt::StringLiterals;

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A disk without a free byte: the new content can't be written, and the old
// file is left exactly as it was, with the system's reason and nothing beside
// it. (A save buffered in memory and flushed only before its rename emptied
// the old file here.)
TEST(ReplaceFile, AFullDiskLeavesTheOldFileWhole) {
    const testsupport::OwnMount disk("size=64k");
    if (!disk.IsHere()) return;
    const QString file = QDir(disk.Path()).filePath(u"show.imagoreel"_s);
    ASSERT_TRUE(Write(file, "the project as it was"));
    disk.Fill();

    const base::Result<void> replaced = platform::ReplaceFile(file, "a new project");
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.Error().item, file);
    EXPECT_EQ(replaced.Error().reason, u"No space left on device"_s);
    EXPECT_EQ(Read(file), "the project as it was");
    EXPECT_EQ(Entries(disk.Path()), (QStringList{u"filler"_s, u"show.imagoreel"_s}));
}

class ReplaceFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(root_.path()).filePath(name); }
    QTemporaryDir root_;
};

// The new content takes the old file's place as the user had it: its
// permissions kept, a link followed to the file it leads to (which stays a
// link), a file that was not there made with the usual permissions.
TEST_F(ReplaceFileTest, TheNewContentTakesTheOldFilesPlaceAsTheUserHadIt) {
    ASSERT_TRUE(Write(Path(u"private.ini"_s), "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(Path(u"private.ini"_s)).constData(), 0640), 0);
    ASSERT_TRUE(QDir().mkpath(Path(u"dotfiles"_s)));
    ASSERT_TRUE(Write(Path(u"dotfiles/settings.ini"_s), "old"));
    ASSERT_TRUE(QFile::link(u"dotfiles/settings.ini"_s, Path(u"settings.ini"_s)));
    ASSERT_TRUE(QFile::link(u"dotfiles/later.ini"_s, Path(u"later.ini"_s)));

    struct Case {
        const char* name;
        QString path;    // what is saved
        QString holder;  // the file that then holds the content
        mode_t permissions;
    } const cases[] = {
        {"permissions kept", Path(u"private.ini"_s), Path(u"private.ini"_s), 0640},
        {"link followed", Path(u"settings.ini"_s), Path(u"dotfiles/settings.ini"_s), 0},
        {"dangling link followed", Path(u"later.ini"_s), Path(u"dotfiles/later.ini"_s), 0},
        {"new file", Path(u"new.ini"_s), Path(u"new.ini"_s), 0},
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::ReplaceFile(c.path, "new"));
        EXPECT_EQ(Read(c.holder), "new");
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(c.holder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.permissions ? c.permissions : 0666 & ~mask);
    }
    EXPECT_TRUE(QFileInfo(Path(u"settings.ini"_s)).isSymLink());
    EXPECT_TRUE(QFileInfo(Path(u"later.ini"_s)).isSymLink());
    EXPECT_EQ(Entries(root_.path()), (QStringList{u"dotfiles"_s, u"later.ini"_s, u"new.ini"_s,
                                                  u"private.ini"_s, u"settings.ini"_s}));
}

// A partial file whose save was killed before its rename is removed by the
// next save of the same file; one that a save still holds, the partial files
// of other files and names that merely look alike stay.
TEST_F(ReplaceFileTest, PartialFilesOfKilledSavesAreRemovedByTheNextSave) {
    const QString abandoned = platform::PartialFileName(u"show.imagoreel"_s);
    const QString inProgress = platform::PartialFileName(u"show.imagoreel"_s);
    const QString otherFile = platform::PartialFileName(u"other.imagoreel"_s);
    const QStringList lookAlikes = {u".show.imagoreel.Upper.imagoreel-partial"_s,
                                    u"show.imagoreel.k3j9a2"_s, u".show.imagoreel.partial"_s};
    for (const QString& name : QStringList{abandoned, inProgress, otherFile} + lookAlikes)
        ASSERT_TRUE(Write(Path(name), "part of a project"));
    // A save in progress holds its partial file locked.
    const int held = ::open(QFile::encodeName(Path(inProgress)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(platform::ReplaceFile(Path(u"show.imagoreel"_s), "project"));
    ::close(held);
    QStringList expected = QStringList{inProgress, otherFile, u"show.imagoreel"_s} + lookAlikes;
    expected.sort();
    EXPECT_EQ(Entries(root_.path()), expected);
}

TEST_F(ReplaceFileTest, AFolderThatIsNotThereIsNamedWithTheSystemsReason) {
    const QString file = Path(u"no such folder/show.imagoreel"_s);
    const base::Result<void> replaced = platform::ReplaceFile(file, "project");
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.Error().item, file);
    EXPECT_EQ(replaced.Error().reason, u"No such file or directory"_s);
}

}  // namespace
