/*
 * Tests where settings are kept and how the store opens at start. ChooseSettingsFolder picks the
 * program folder, with a trailing slash, when a probe file can be made there. Otherwise it creates
 * and returns appdata/ZELPRAM/Imagoreel/. OpenSettingsAtStart deletes a settings file it cannot
 * read, then gives an empty store still bound to that path. Each test works in its own temporary
 * root holding an empty program folder.
 */
#include "app/settingsfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Hidden entries are listed so that a leftover probe of any name would show. Dot and dot-dot are
// left out, so an empty folder gives an empty list.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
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
    // Ends in a slash because Choose returns folders that way.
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
    // No doubled slash: "…/program/" becomes "…/program/settings.ini".
    EXPECT_EQ(SettingsFilePath(Choose(Program())), Program() + u"/settings.ini"_s);
}

TEST_F(SettingsFolderTest, OtherwiseThePerUserFolderIsCreatedAndUsed) {
    WriteFile(root_.filePath(u"plain-file"_s), "x");
    WriteFile(QDir(Program()).filePath(u"chk.tmp"_s), "left by a crash");
    // Program folders nobody can create a file in, not even root, and one
    // that holds a probe already.
    for (const QString& program : {Program(), root_.filePath(u"plain-file"_s), u"/proc"_s}) {
        SCOPED_TRACE(program.toStdString());
        // Each folder fails the probe in its own way: a leftover chk.tmp, a path that is a plain
        // file, and /proc. The per-user folder is made on the first pass and reused after that.
        EXPECT_EQ(Choose(program), PerUser());
        EXPECT_TRUE(QFileInfo(PerUser()).isDir());
    }
    // The leftover probe is neither removed nor joined by anything new.
    EXPECT_EQ(Entries(Program()), QStringList{u"chk.tmp"_s});  // the program folder is untouched
}

TEST_F(SettingsFolderTest, UnreadableFileIsDeletedAndTheStoreStartsEmpty) {
    const QString file = SettingsFilePath(Program());
    WriteFile(file, "[Settings]\r\nAudio=C:\\M\xFCsik.mp3\r\nDuration=40\r\n");
    SettingsStore store = OpenSettingsAtStart(Program());
    EXPECT_FALSE(QFile::exists(file));
    // The default comes back because the unreadable file gave an empty store, even though the file
    // held Duration=40.
    EXPECT_EQ(store.ReadInteger(u"Settings"_s, u"Duration"_s, 1000), 1000);
    EXPECT_EQ(store.FilePath(), file);

    // This file differs by its three leading bytes and the missing Audio line, and it is read:
    // Duration gives 40.
    WriteFile(file, "\xEF\xBB\xBF[Settings]\r\nDuration=40\r\n");
    EXPECT_EQ(OpenSettingsAtStart(Program()).ReadInteger(u"Settings"_s, u"Duration"_s, 1000), 40);
}

TEST_F(SettingsFolderTest, FileThatCantBeDeletedStillGivesAnEmptyStore) {
    // A folder named settings.ini can't be read nor removed as a file.
    ASSERT_TRUE(QDir(Program()).mkpath(u"settings.ini/inside"_s));
    SettingsStore store = OpenSettingsAtStart(Program());
    EXPECT_EQ(store.ReadString(u"Settings"_s, u"Audio"_s, u"<none>"_s), u"<none>");
    // Reads fall back to their defaults, but writing to a path that is a folder throws
    // SettingsError.
    EXPECT_THROW(store.UpdateFile(), SettingsError);
}

}  // namespace
