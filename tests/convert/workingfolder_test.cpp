#include "convert/workingfolder.h"
#include "platform/deletefoldertree.h"
#include "platform/filelock.h"

#include "support/imagefixtures.h"
#include "support/ownmount.h"
#include "support/qtprint.h"
#include "support/scopedenv.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>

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
    QString Base() const { return AppData() + u"/ZELPRAM/Imagoreel"_s; }
    QString Temp() const { return Base() + u"/temp"_s; }
    WorkingFolder Prepare() {
        return PrepareWorkingFolder(Program(), AppData(), u"ZELPRAM"_s, u"Imagoreel"_s);
    }
    // The error box text for the folder; empty when it is ready.
    static QString MessageOf(const WorkingFolder& folder) {
        return folder.Prepared() ? QString() : folder.Prepared().Error().message;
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
    EXPECT_TRUE(folder.Prepared().Ok()) << MessageOf(folder).toStdString();
    QStringList names =
        QDir(Temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(names, (QStringList{u"ffmpeg"_s, u"font.ttf"_s}));
    const QFileInfo encoder(Temp() + u"/ffmpeg"_s);
    EXPECT_FALSE(encoder.isSymLink());
    EXPECT_TRUE(encoder.isExecutable());
    EXPECT_EQ(folder.EncoderProgram(), encoder.filePath());
    QFile copy(encoder.filePath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "#!/bin/sh\n");
}

TEST_F(WorkingFolderTest, ReportsTheEncoderBeforeTheFont) {
    QFile::remove(Program() + u"/font.ttf"_s);
    EXPECT_EQ(MessageOf(Prepare()), u"font.ttf NOT FOUND! Please reinstall!"_s);
    QFile::remove(Program() + u"/ffmpeg"_s);
    EXPECT_EQ(MessageOf(Prepare()), u"ffmpeg NOT FOUND! Please reinstall!"_s);
}

TEST_F(WorkingFolderTest, ASecondConversionAtTheSameTimeGetsItsOwnFolder) {
    const WorkingFolder first = Prepare();
    ASSERT_TRUE(WriteBytes(first.Path() + u"/0.jpg"_s, "frame of the first"));
    {
        const WorkingFolder second = Prepare();
        EXPECT_NE(second.Path(), first.Path());
        EXPECT_TRUE(second.Prepared().Ok()) << MessageOf(second).toStdString();
        const WorkingFolder third = Prepare();
        EXPECT_NE(third.Path(), first.Path());
        EXPECT_NE(third.Path(), second.Path());
        // The first conversion's frames are untouched.
        EXPECT_TRUE(QFile::exists(first.Path() + u"/0.jpg"_s));
        platform::DeleteFolderTree(second.Path());
        platform::DeleteFolderTree(third.Path());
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

// A folder of the user's with files and a subfolder, and whether it is still
// whole.
class UsersFolder {
public:
    explicit UsersFolder(const QString& path) : path_(path) {
        EXPECT_TRUE(QDir().mkpath(path + u"/sub"_s));
        EXPECT_TRUE(WriteBytes(path + u"/photo.jpg"_s, "precious"));
        EXPECT_TRUE(WriteBytes(path + u"/sub/notes.txt"_s, "precious too"));
    }
    bool IsWhole() const {
        return QFileInfo(path_ + u"/photo.jpg"_s).size() == 8 &&
               QFileInfo(path_ + u"/sub/notes.txt"_s).size() == 12;
    }

private:
    QString path_;
};

struct LinkCase {
    const char* name;
    const char* link;  // below the per-user folder, pointing at the user's folder
    bool holdTemp;     // another conversion holds "temp", so this one takes its own
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkInTheWorkingFolder : public WorkingFolderTest,
                               public ::testing::WithParamInterface<LinkCase> {};

// Whatever link was planted where the working folders live, clearing them
// removes the link and nothing it points to; the conversion gets a real
// folder of its own.
TEST_P(LinkInTheWorkingFolder, ClearingNeverReachesWhatItPointsTo) {
    const LinkCase& c = GetParam();
    const UsersFolder users(root_.path() + u"/mine"_s);
    const QString own = u"temp-%1"_s.arg(QCoreApplication::applicationPid());
    const QString link = Base() + u'/' + QString::fromLatin1(c.link).replace(u"OWN"_s, own);
    std::optional<WorkingFolder> other;
    if (c.holdTemp) {
        other.emplace(Prepare());
        ASSERT_EQ(other->Path(), Temp());
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(root_.path() + u"/mine"_s, link));

    {
        const WorkingFolder folder = Prepare();
        EXPECT_TRUE(users.IsWhole());
        EXPECT_TRUE(folder.Prepared().Ok()) << MessageOf(folder).toStdString();
        EXPECT_FALSE(QFileInfo(folder.Path()).isSymLink());
        EXPECT_EQ(
            QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{u"ffmpeg"_s, u"font.ttf"_s}));
        platform::DeleteFolderTree(folder.Path());
    }
    EXPECT_TRUE(users.IsWhole());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkInTheWorkingFolder,
                         ::testing::Values(LinkCase{"TempIsALink", "temp", false},
                                           LinkCase{"OwnFolderIsALink", "OWN", true},
                                           LinkCase{"AbandonedFolderIsALink", "temp-4001", false},
                                           LinkCase{"LinkDeepInTemp", "temp/old/deeper/link",
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is there but can't be copied is no missing file: the failure
// names the file and carries the system's reason.
TEST_F(WorkingFolderTest, ACopyThatFailsSaysWhyUnlessTheSourceIsMissing) {
    const struct {
        const char* name;
        std::function<bool()> arrange;
        QString message;  // %1: the working folder
        QString failedFile;
        QString reason;
    } cases[] = {
        {"dangling link",
         [&] { return QFile::remove(Program() + u"/real-encoder"_s); },
         u"ffmpeg NOT FOUND! Please reinstall!"_s,
         u"ffmpeg"_s,
         {}},
        {"folder in the font's place",
         [&] {
             return QFile::remove(Program() + u"/font.ttf"_s) &&
                    QDir().mkdir(Program() + u"/font.ttf"_s);
         },
         u"font.ttf could not be copied to the working folder %1: Is a directory"_s, u"font.ttf"_s,
         u"Is a directory"_s},
    };
    for (const auto& c : cases) {
        platform::DeleteFolderTree(Program());
        SetUp();
        ASSERT_TRUE(c.arrange()) << c.name;
        const WorkingFolder folder = Prepare();
        ASSERT_FALSE(folder.Prepared().Ok()) << c.name;
        const base::Failure& failure = folder.Prepared().Error();
        EXPECT_EQ(failure.message.toStdString(),
                  c.message.arg(QDir::toNativeSeparators(folder.Path())).toStdString())
            << c.name;
        EXPECT_EQ(failure.item, c.failedFile) << c.name;
        EXPECT_EQ(failure.reason, c.reason) << c.name;
    }
}

// A home on a file system mounted noexec runs no program, not even the
// encoder program's copy there: the one in the program folder is run
// instead, and when that can't be run either, the box says so plainly.
TEST_F(WorkingFolderTest, AFolderThatMayRunNoProgramLeavesTheEncoderWhereItIs) {
    const testsupport::OwnMount home("noexec");
    if (!home.IsHere()) return;
    const QString appData = QDir(home.Path()).filePath(u"appdata"_s);
    const WorkingFolder folder =
        PrepareWorkingFolder(Program(), appData, u"ZELPRAM"_s, u"Imagoreel"_s);
    ASSERT_TRUE(folder.Prepared().Ok()) << MessageOf(folder).toStdString();
    EXPECT_EQ(folder.EncoderProgram(), Program() + u"/ffmpeg"_s);
    EXPECT_TRUE(QFile::exists(folder.Path() + u"/ffmpeg"_s));  // copied all the same

    // The program folder on the same file system.
    const QString program = QDir(home.Path()).filePath(u"program"_s);
    ASSERT_TRUE(QDir().mkpath(program));
    for (const QString& file : {u"ffmpeg"_s, u"font.ttf"_s})
        ASSERT_TRUE(QFile::copy(Program() + u'/' + file, program + u'/' + file));
    const WorkingFolder nowhere =
        PrepareWorkingFolder(program, appData, u"ZELPRAM"_s, u"Imagoreel"_s);
    EXPECT_EQ(MessageOf(nowhere),
              u"The encoder program can't be started: neither its copy in the working folder "_s +
                  nowhere.Path() + u" (Permission denied) nor "_s + program +
                  u"/ffmpeg (Permission denied) may be run."_s);
}

// A system account's home folder that does not exist (HOME=/nonexistent) is
// not made for the working folder: the box says the folder can't be made.
TEST_F(WorkingFolderTest, AHomeFolderThatIsMissingIsNotMade) {
    const QString home = root_.path() + u"/nonexistent"_s;
    const testsupport::ScopedEnv env("HOME", QFile::encodeName(home));
    const WorkingFolder folder =
        PrepareWorkingFolder(Program(), home + u"/.local/share"_s, u"ZELPRAM"_s, u"Imagoreel"_s);
    EXPECT_EQ(MessageOf(folder), u"The working folder "_s + home +
                                     u"/.local/share/ZELPRAM/Imagoreel/temp could not be made: "
                                     u"No such file or directory"_s);
    EXPECT_FALSE(QFileInfo::exists(home));
}
