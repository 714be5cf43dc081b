// scripts/apt-deb-src on apt configurations of both forms: every archive the
// machine's "deb" entries name becomes a "deb-src" entry with its options,
// and what apt itself skips stays out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/programrun.h"
#include "support/qtprint.h"

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh temporary root: an etc tree that the script reads and an out folder that
// it writes to.
class AptDebSrcTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir(root_.path()).mkpath(u"etc/sources.list.d"_s)); }

    void Write(const QString& name, const QByteArray& text) {
        QFile file(root_.filePath(u"etc/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray Read(const QString& name) const {
        QFile file(root_.filePath(u"out/"_s + name));
        // A missing output file reads as "(missing)", so the expectation fails with a readable
        // value instead of an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    testsupport::ProgramRun Run() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // IMAGOREEL_APT_ETC points the script at the test's etc tree instead of the machine's; the
        // output folder is its only argument.
        env.insert(u"IMAGOREEL_APT_ETC"_s, root_.filePath(u"etc"_s));
        return testsupport::RunProgram(QStringLiteral(SOURCE_DIR "/scripts/apt-deb-src"),
                                       {root_.filePath(u"out"_s)}, env);
    }

    QTemporaryDir root_;
};

TEST_F(AptDebSrcTest, EveryDebEntryBecomesADebSrcEntryWithItsOptions) {
    // A paragraph whose key is written out in it, on continuation lines.
    const QByteArray keyed =
        "URIs: http://d.example/debian\n"
        "Suites: bookworm\n"
        "Components: main\n"
        "Signed-By:\n"
        " -----BEGIN PGP PUBLIC KEY BLOCK-----\n"
        " .\n"
        " mQINBGQ\n"
        " -----END PGP PUBLIC KEY BLOCK-----\n";
    // Only deb lines are carried over: the existing deb-src line adds no second copy, the
    // commented-out entry and blank line give nothing, and the trailing comment is dropped.
    Write(u"sources.list"_s,
          "# the archive\n"
          "deb [arch=amd64 signed-by=/usr/share/keyrings/a.gpg] http://a.example/debian "
          "bookworm main contrib # trailing comment\n"
          "deb-src [arch=amd64 signed-by=/usr/share/keyrings/a.gpg] http://a.example/debian "
          "bookworm main contrib\n"
          "#deb http://commented.example/debian bookworm main\n"
          "\n"
          "deb [ trusted=yes ] http://flat.example/repo ./\n");
    Write(u"sources.list.d/extra.list"_s, "deb http://b.example/debian bookworm-updates main\n");
    // A file not ending in .list is not read, the way apt skips it.
    Write(u"sources.list.d/old.list.disabled"_s,
          "deb http://disabled.example/debian bookworm main\n");
    // The paragraph with Enabled: no is dropped, and the last one, which lists deb-src on a
    // continuation line of Types, becomes deb-src only.
    Write(u"sources.list.d/debian.sources"_s,
          "Types: deb\n"
          "# http://snapshot.example/archive/20250520T000000Z\n"
          "URIs: http://c.example/debian\n"
          "Suites: bookworm bookworm-updates\n"
          "Components: main\n"
          "Signed-By: /usr/share/keyrings/c.gpg\n"
          "\n"
          "Types: deb\n"
          "URIs: http://off.example/debian\n"
          "Suites: bookworm\n"
          "Enabled: no\n"
          "\n\n"
          "Types: deb\n"
          "  deb-src\n" +
              keyed);
    // A paragraph with no deb in its Types yields nothing.
    Write(u"sources.list.d/binary-only.sources"_s,
          "Types: rpm\nURIs: http://e.example/\nSuites: x\n");

    const testsupport::ProgramRun run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(Read(u"sources.list"_s),
              "deb-src [arch=amd64 signed-by=/usr/share/keyrings/a.gpg] http://a.example/debian "
              "bookworm main contrib\n"
              "deb-src [ trusted=yes ] http://flat.example/repo ./\n"
              "deb-src http://b.example/debian bookworm-updates main\n");
    // All the deb822 entries go into one machine.sources, and the comment line inside the first
    // paragraph is not carried over.
    EXPECT_EQ(Read(u"sources.list.d/machine.sources"_s),
              "Types: deb-src\n"
              "URIs: http://c.example/debian\n"
              "Suites: bookworm bookworm-updates\n"
              "Components: main\n"
              "Signed-By: /usr/share/keyrings/c.gpg\n"
              "\n"
              "Types: deb-src\n" +
                  keyed);
    // Nothing else appears in out/sources.list.d, so the entries of .list files there end up in
    // out/sources.list.
    EXPECT_EQ(QDir(root_.filePath(u"out/sources.list.d"_s)).entryList(QDir::Files),
              QStringList{u"machine.sources"_s});
}

// With only a comment and a disabled paragraph there is no deb entry, so the script exits with 1
// and says why.
TEST_F(AptDebSrcTest, AMachineWithoutArchivesIsAnError) {
    Write(u"sources.list"_s, "# nothing here\n");
    Write(u"sources.list.d/off.sources"_s, "Types: deb\nURIs: http://x/\nEnabled: no\n");
    const testsupport::ProgramRun run = Run();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(u"apt-deb-src: no deb entry in"_s)) << run.output.toStdString();
}

}  // namespace
