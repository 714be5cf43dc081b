#include "settings/settingsfolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "support/oddfiles.h"
#include "support/scopedenv.h"

using namespace Qt::StringLiterals;

namespace {

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir(root_.path()).mkdir(u"program"_s)); }

    QString Program() const { return root_.filePath(u"program"_s); }
    QString AppData() const { return root_.filePath(u"appdata"_s); }
    QString PerUser() const { return AppData() + u"/ZELPRAM/Imagoreel/"_s; }

    QString Choose(const QString& program) const {
        return ChooseSettingsFolder(program, AppData(), u"ZELPRAM"_s, u"Imagoreel"_s);
    }

    QTemporaryDir root_;
};

TEST_F(SettingsFolderTest, WritableProgramFolderHoldsTheSettings) {
    EXPECT_EQ(Choose(Program()), Program() + u'/');
    EXPECT_TRUE(Entries(Program()).isEmpty());  // the probe is gone again
    EXPECT_FALSE(QFile::exists(AppData()));
    EXPECT_EQ(SettingsFilePath(Choose(Program())), Program() + u"/settings.ini"_s);
}

TEST_F(SettingsFolderTest, OtherwiseThePerUserFolderIsCreatedAndUsed) {
    WriteFile(root_.filePath(u"plain-file"_s), "x");
    // Program folders nobody can create a file in, not even root, and a
    // system program folder, where a package puts the program, which root
    // can write but is no settings folder.
    for (const QString& program : {root_.filePath(u"plain-file"_s), u"/proc"_s, u"/usr/lib"_s}) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_EQ(Choose(program), PerUser());
        EXPECT_TRUE(QFileInfo(PerUser()).isDir());
    }
}

// A system account's home folder that does not exist (HOME=/nonexistent) is
// not made for it, not even by root: a write of the settings fails with the
// system's reason, as for any folder that can't take the file.
TEST_F(SettingsFolderTest, AHomeFolderThatIsMissingIsNotMade) {
    const QString home = root_.filePath(u"nonexistent"_s);
    const testsupport::ScopedEnv env("HOME", QFile::encodeName(home));
    const QString folder = ChooseSettingsFolder(
        root_.filePath(u"plain-file"_s), home + u"/.local/share"_s, u"ZELPRAM"_s, u"Imagoreel"_s);
    EXPECT_EQ(folder, home + u"/.local/share/ZELPRAM/Imagoreel/"_s);
    SettingsAtStart opened = OpenSettingsAtStart(folder);
    EXPECT_TRUE(opened.notice.isEmpty()) << opened.notice.toStdString();
    opened.store.WriteString(u"Settings"_s, u"Audio"_s, u"a.mp3"_s);
    try {
        opened.store.UpdateFile();
        ADD_FAILURE() << "no error raised";
    } catch (const SettingsError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(u": No such file or directory"_s))
            << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(home));
}

TEST_F(SettingsFolderTest, AProbeLeftByACrashKeepsTheSettingsInTheProgramFolder) {
    WriteFile(QDir(Program()).filePath(u"chk.tmp"_s), "left by a crash");
    EXPECT_EQ(Choose(Program()), Program() + u'/');
    EXPECT_EQ(Entries(Program()), QStringList{u"chk.tmp"_s});
}

TEST_F(SettingsFolderTest, AFileInALegacyCodePageKeepsItsValues) {
    const QString file = SettingsFilePath(Program());
    WriteFile(file, "[Settings]\r\nAudio=C:\\M\xFCsik.mp3\r\nDuration=40\r\n");
    const SettingsAtStart opened = OpenSettingsAtStart(Program());
    EXPECT_TRUE(opened.notice.isEmpty());
    EXPECT_EQ(opened.store.ReadInteger(u"Settings"_s, u"Duration"_s, 1000), 40);
    EXPECT_EQ(opened.store.ReadString(u"Settings"_s, u"Audio"_s, {}), u"C:\\M\u00FCsik.mp3");
    EXPECT_TRUE(QFile::exists(file));
}

// A file beyond the size limit is renamed aside unread and the user is told
// where it is; the settings start afresh beside it.
TEST_F(SettingsFolderTest, AnOversizedFileIsSetAsideWithANotice) {
    const QString file = SettingsFilePath(Program());
    const QByteArray huge = "[Settings]\r\n" + QByteArray(SettingsStore::kMaxFileBytes, ';');
    WriteFile(file, huge);
    WriteFile(QDir(Program()).filePath(u"settings (set aside).ini"_s), "an earlier one");

    SettingsAtStart opened = OpenSettingsAtStart(Program());
    const QString aside = QDir(Program()).filePath(u"settings (set aside 2).ini"_s);
    EXPECT_TRUE(opened.notice.contains(aside)) << opened.notice.toStdString();
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), huge);
    opened.store.WriteInteger(u"Settings"_s, u"Duration"_s, 5);
    opened.store.UpdateFile();
    EXPECT_EQ(SettingsStore::Open(file).ReadInteger(u"Settings"_s, u"Duration"_s, 0), 5);
}

// A file that can't be read is left as it is: the store starts empty, the
// notice gives the reason, and nothing is written over it in this run. A
// named pipe is not even opened for reading, which would wait for a writer.
TEST_F(SettingsFolderTest, AnUnreadableFileIsLeftAloneWithANotice) {
    const QString file = SettingsFilePath(Program());
    struct Case {
        const char* name;
        std::function<bool()> make;
        const char* reason;
        std::function<bool()> unchanged;
    } const cases[] = {
        // A folder named settings.ini can't be read as a file, not even by root.
        {"a folder", [&] { return QDir(Program()).mkpath(u"settings.ini/inside"_s); },
         "it is a folder", [&] { return QFileInfo(file).isDir(); }},
        {"a named pipe", [&] { return testsupport::MakeFifo(file); }, "it is a named pipe",
         [&] {
             struct stat info = {};
             return ::stat(QFile::encodeName(file).constData(), &info) == 0 &&
                    S_ISFIFO(info.st_mode);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        // A named pipe opened for reading would wait for a writer.
        std::optional<SettingsAtStart> started;
        ASSERT_TRUE(testsupport::ReturnsWithoutHanging(
            [&] { started.emplace(OpenSettingsAtStart(Program())); },
            [&] { testsupport::ReleaseFifoReaders(file); }));
        SettingsAtStart& opened = *started;
        EXPECT_TRUE(opened.notice.contains(file)) << opened.notice.toStdString();
        EXPECT_TRUE(opened.notice.contains(QLatin1String(c.reason))) << opened.notice.toStdString();
        EXPECT_EQ(opened.store.ReadString(u"Settings"_s, u"Audio"_s, u"<none>"_s), u"<none>");
        opened.store.WriteString(u"Settings"_s, u"Audio"_s, u"a.mp3"_s);
        EXPECT_NO_THROW(opened.store.UpdateFile());
        EXPECT_TRUE(c.unchanged());
        EXPECT_EQ(Entries(Program()), QStringList{u"settings.ini"_s});
        ASSERT_TRUE(QDir(file).removeRecursively() || QFile::remove(file));
    }
}

}  // namespace
