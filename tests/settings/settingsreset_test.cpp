/*
 * Checks ResetSettingsAndRestart against a store whose file lives in a temporary folder. The
 * fixture saves one value first, so the file exists before each test. One test runs a shell script
 * in place of the program and waits for the mark it leaves. It then checks that a later save by
 * the same store does not bring the file back. The other test names a path with no program,
 * expects SettingsError, and checks that the file is gone anyway.
 */
#include "settings/settingsreset.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "settings/settingsstore.h"

using namespace Qt::StringLiterals;

namespace {

class SettingsResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_.WriteString(u"Settings"_s, u"Format"_s, u"GIF"_s);
        store_.UpdateFile();
        ASSERT_TRUE(QFile::exists(SettingsFile()));
    }

    QString SettingsFile() const { return dir_.filePath(u"settings.ini"_s); }

    QTemporaryDir dir_;
    // This needs dir_ to be declared above it, because members are built in declaration order and
    // this line already calls dir_.filePath.
    SettingsStore store_{dir_.filePath(u"settings.ini"_s)};
};

TEST_F(SettingsResetTest, DeletesTheFileRestartsAndWritesNothingMore) {
    // Stands in for the program: leaves a mark beside itself when started.
    const QString program = dir_.filePath(u"program.sh"_s);
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The `: >` redirect creates an empty file named after the script with ".started" appended, so
    // the test can see that the restart actually ran it.
    script.write("#!/bin/sh\n: > \"$0.started\"\n");
    script.close();
    // Without the owner execute bit the restart could not run the script at all.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ResetSettingsAndRestart(store_, program);
    EXPECT_FALSE(QFile::exists(SettingsFile()));

    // The restarted program runs on its own, so the test polls every 10 ms for up to 30 s rather
    // than expecting the mark at once.
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(program + u".started"_s) && !deadline.hasExpired()) QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(program + u".started"_s));

    // Whatever the ending instance still changes doesn't bring the file back.
    store_.WriteString(u"Settings"_s, u"Format"_s, u"MKV"_s);
    store_.UpdateFile();
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

TEST_F(SettingsResetTest, RestartThatFailsIsReported) {
    EXPECT_THROW(ResetSettingsAndRestart(store_, dir_.filePath(u"no-such-program"_s)),
                 SettingsError);
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

}  // namespace
