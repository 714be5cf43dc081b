// Runs the built program the way a user starts it, from a program folder of
// its own, with its per-user folders redirected into a temporary folder, and
// ends it once its main window has written the settings file.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/testpaths.h"

using namespace Qt::StringLiterals;

namespace {

class ProgramEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& folder : {u"program"_s, u"runtime"_s, u"data"_s, u"home"_s})
            ASSERT_TRUE(QDir(root_.path()).mkdir(folder));
        // A runtime folder that others can enter is refused, as the desktop's would be.
        ASSERT_TRUE(QFile::setPermissions(Folder(u"runtime"_s),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::copy(QDir(testsupport::BinDir()).filePath(u"imagoreel"_s), Program()));
    }

    QString Folder(const QString& name) const { return root_.filePath(name); }
    QString Program() const { return Folder(u"program/imagoreel"_s); }

    void WriteFile(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Starts the program with `args` and waits until `settingsFile` holds
    // each of `expected` (by default the first start's settings); answers
    // whether it did, then ends the program.
    bool RunUntilWritten(const QString& settingsFile, const QStringList& args = {},
                         const QByteArrayList& expected = {"Duration=1000"}) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, Folder(u"runtime"_s));
        env.insert(u"XDG_DATA_HOME"_s, Folder(u"data"_s));
        env.insert(u"HOME"_s, Folder(u"home"_s));
        process.setProcessEnvironment(env);
        process.start(Program(), args);
        if (!process.waitForStarted(10000)) return false;
        const bool written = QTest::qWaitFor(
            [&] {
                QFile file(settingsFile);
                if (!file.open(QIODevice::ReadOnly)) return false;
                const QByteArray text = file.readAll();
                return std::all_of(expected.begin(), expected.end(),
                                   [&](const QByteArray& line) { return text.contains(line); });
            },
            60000);
        process.kill();
        process.waitForFinished();
        return written;
    }

    QTemporaryDir root_;
};

TEST_F(ProgramEntryTest, StartsWithItsSettingsBesideItselfAndKeepsAFileInALegacyCodePage) {
    const QString settings = Folder(u"program/settings.ini"_s);
    WriteFile(settings, "[Settings]\r\nAudio=M\xFCsik.mp3\r\n");  // not UTF-8
    ASSERT_TRUE(RunUntilWritten(settings));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Audio=M\xC3\xBCsik.mp3\r\n"));
    EXPECT_TRUE(QFile::exists(Folder(u"runtime/ZELPRAM_Imagoreel.lock"_s)));
}

TEST_F(ProgramEntryTest, AStaleProbeInTheProgramFolderKeepsTheSettingsThere) {
    WriteFile(Folder(u"program/chk.tmp"_s), {});
    EXPECT_TRUE(RunUntilWritten(Folder(u"program/settings.ini"_s)));
    EXPECT_FALSE(QFile::exists(Folder(u"data/ZELPRAM/Imagoreel"_s)));
}

// As the file manager starts it for a double-clicked project: the project
// opens, and its choices reach the settings as any choice does.
TEST_F(ProgramEntryTest, AProjectOnTheCommandLineOpens) {
    WriteFile(Folder(u"home/slides.imagoreel"_s),
              R"({"format": "imagoreel-project", "version": 1, "images": [],
                  "show": {"imageDurationMs": 1750, "format": "WEBM"}})");
    EXPECT_TRUE(RunUntilWritten(Folder(u"program/settings.ini"_s),
                                {Folder(u"home/slides.imagoreel"_s)},
                                {"Duration=1750", "Format=WEBM"}));
}

TEST_F(ProgramEntryTest, AProgramWithoutItsVersionResourceSaysWhyAndEndsWithAnError) {
    ASSERT_EQ(QProcess::execute(u"objcopy"_s, {u"--remove-section=.versioninfo"_s, Program()}), 0);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, Folder(u"runtime"_s));
    process.setProcessEnvironment(env);
    process.start(Program(), {});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("Imagoreel could not start: "));
    EXPECT_FALSE(QFile::exists(Folder(u"program/settings.ini"_s)));
}

}  // namespace
