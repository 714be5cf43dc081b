// Runs the built program the way a user starts it, from a program folder of
// its own, with its per-user folders redirected into a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

    // Runs the program; answers its exit code and fills `output`.
    int Run(QString& output) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, Folder(u"runtime"_s));
        env.insert(u"XDG_DATA_HOME"_s, Folder(u"data"_s));
        env.insert(u"HOME"_s, Folder(u"home"_s));
        process.setProcessEnvironment(env);
        process.start(Program(), {});
        if (!process.waitForFinished(60000)) return -1;
        output = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir root_;
};

TEST_F(ProgramEntryTest, StartsWithItsIdentityAndSettingsBesideItself) {
    const QString settings = Folder(u"program/settings.ini"_s);
    WriteFile(settings, "[Settings]\r\nAudio=M\xFCsik.mp3\r\n");  // not UTF-8
    QString output;
    ASSERT_EQ(Run(output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral(EXPECTED_TITLE " " EXPECTED_APP_VERSION)))
        << output.toStdString();
    EXPECT_TRUE(output.contains(settings)) << output.toStdString();
    EXPECT_FALSE(QFile::exists(settings));
    EXPECT_TRUE(QFile::exists(Folder(u"runtime/ZELPRAM_Imagoreel.lock"_s)));
}

TEST_F(ProgramEntryTest, ProgramFolderHoldingAProbeSendsTheSettingsToThePerUserFolder) {
    WriteFile(Folder(u"program/chk.tmp"_s), {});
    QString output;
    ASSERT_EQ(Run(output), 0);
    EXPECT_TRUE(output.contains(Folder(u"data/ZELPRAM/Imagoreel/settings.ini"_s)))
        << output.toStdString();
    EXPECT_EQ(QDir(Folder(u"program"_s)).entryList(QDir::Files),
              (QStringList{u"chk.tmp"_s, u"imagoreel"_s}));
}

}  // namespace
