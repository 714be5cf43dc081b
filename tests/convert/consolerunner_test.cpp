/*
 * Runs a helper child program through RunConsoleCommand in several modes and checks the text log,
 * the result flags and the output hook. Each run goes through RunChild, which gives the runner a
 * fresh TextConversionLog, so a test sees only its own run's text. The tests expect every log to
 * start with the opening line and end with kClosing, whether the child printed nothing, failed,
 * crashed, was cancelled or never started. Between those lines stands the child's output from both
 * streams, with characters split across reads kept whole. Hooks let a test watch output chunks as
 * they arrive and ask for cancellation while the child runs.
 */
#include "convert/consolerunner.h"

#include <gtest/gtest.h>

#include <signal.h>
#include "support/qtprint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "convert/conversionlog.h"
#include "support/processes.h"
#include "support/testpaths.h"

namespace {

// The closing lines are expected after every run checked here, success or not, so their wording
// does not depend on the outcome.
const QString kClosing =
    QStringLiteral("Processing completed successfully.\n**********************************\n\n");

// The helper program lives in the tests folder, and the first argument each test passes picks its
// mode.
QString ChildProgram() {
    return QDir(testsupport::TestsDir()).filePath(QStringLiteral("childprog"));
}

// Keeps the log beside the result, so one call gives a test both to check.
struct ChildRun {
    TextConversionLog log;
    ConsoleRunResult result;
};

// Uses the system temporary folder as the working folder and no hooks unless a test asks
// otherwise.
ChildRun RunChild(const QStringList& args, const QString& folder = QDir::tempPath(),
                  const ConsoleRunHooks& hooks = {}) {
    ChildRun run;
    run.result = RunConsoleCommand(ChildProgram(), args, folder, run.log, hooks);
    return run;
}

}  // namespace

struct FramingCase {
    const char* mode;
    const char* expectedOutput;
};

class ConsoleRunnerFraming : public ::testing::TestWithParam<FramingCase> {};

// The log reads: the opening line, the output unchanged, the closing lines,
// each closing line on a line of its own.
TEST_P(ConsoleRunnerFraming, OutputIsFramedByTheFixedLines) {
    const ChildRun run = RunChild({QString::fromUtf8(GetParam().mode)});
    EXPECT_TRUE(run.result.Succeeded());
    EXPECT_EQ(run.log.Text(), QStringLiteral("Commencing processing...\n") +
                                  QString::fromUtf8(GetParam().expectedOutput) + kClosing);
}

// The no-newline case expects the runner to end an unterminated last line before the closing
// lines. The zero-byte case expects only "kept" and its line end to reach the log.
INSTANTIATE_TEST_SUITE_P(Outputs, ConsoleRunnerFraming,
                         ::testing::Values(FramingCase{"silent", ""},
                                           FramingCase{"no-newline", "last line without end\n"},
                                           FramingCase{"zero-byte", "kept\n"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphens in the mode words become underscores.
                             std::string name = info.param.mode;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ConsoleRunner, ACharacterSplitBetweenTwoReadsStaysWhole) {
    // With reads of at most 255 bytes, 254 'a's put the first byte of the two-byte ä at the end of
    // one read and its second byte in the next. The log must still hold one ä, not replacement
    // characters.
    const ChildRun run = RunChild({QStringLiteral("utf8-split")});
    EXPECT_EQ(run.log.Text(), QStringLiteral("Commencing processing...\n") + QString(254, u'a') +
                                  QStringLiteral("\u00e4 end\n") + kClosing);
}

TEST(ConsoleRunner, LongOutputOnBothStreamsJoinsSeamlessly) {
    QString pieces;
    ConsoleRunHooks hooks;
    int calls = 0;
    // The hook gets each decoded chunk of child output as it comes, without the opening and
    // closing lines, as the later comparison of pieces shows.
    hooks.onOutput = [&](const QString& text) {
        ++calls;
        pieces += text;
    };
    const ChildRun run = RunChild({QStringLiteral("long")}, QDir::tempPath(), hooks);
    QString digits;
    for (int i = 0; i < 1000; ++i) digits += QChar(u'0' + i % 10);
    // The digits from stdout come whole and the stderr line follows them, so both streams end up
    // in one log in order.
    EXPECT_EQ(run.log.Text(), QStringLiteral("Commencing processing...\n") + digits +
                                  QStringLiteral("\nfrom stderr\n") + kClosing);
    EXPECT_EQ(pieces, digits + QStringLiteral("\nfrom stderr\n"));
    EXPECT_GE(calls, 4);  // 1012 bytes can't come in fewer than four reads of 255
}

// The child ends at once; a process it started writes half a second later,
// into the same pipe. The runner reads until the pipe's end, not only until
// the child has exited.
TEST(ConsoleRunner, ReadsWhatADescendantWritesAfterTheChildHasEnded) {
    const ChildRun run = RunChild({QStringLiteral("late-grandchild")});
    EXPECT_TRUE(run.result.Succeeded());
    EXPECT_EQ(run.log.Text(), QStringLiteral("Commencing processing...\nfrom the child\n"
                                             "from the grandchild, late\n") +
                                  kClosing);
}

TEST(ConsoleRunner, ArgumentsReachTheChildUnchangedWithoutAShell) {
    // Each string holds something a shell would act on: quotes, a variable, a line break, command
    // substitution with a separator, a percent pattern and non-ASCII letters.
    const QStringList tricky = {QStringLiteral("a \"quoted\" name"),
                                QStringLiteral("$HOME"),
                                QStringLiteral("line\nbreak"),
                                QStringLiteral("`id`; rm -rf x"),
                                QStringLiteral("%d.jpg"),
                                QStringLiteral("ünï")};
    const ChildRun run = RunChild(QStringList{QStringLiteral("args")} << tricky);
    QString expected;
    // The child prints each argument in brackets on a line of its own, so the line break inside
    // one argument stays within its brackets.
    for (const QString& a : tricky) expected += QLatin1Char('[') + a + QStringLiteral("]\n");
    EXPECT_EQ(run.log.Text(), QStringLiteral("Commencing processing...\n") + expected + kClosing);
}

TEST(ConsoleRunner, RunsInTheWorkingFolderWithNoStandardInput) {
    QTemporaryDir dir;
    const ChildRun pwd = RunChild({QStringLiteral("pwd")}, dir.path());
    // canonicalPath resolves symbolic links in the temporary folder's path, so the comparison
    // holds where that path goes through a link.
    EXPECT_TRUE(pwd.log.Text().contains(QDir(dir.path()).canonicalPath() + QLatin1Char('\n')));
    const ChildRun in = RunChild({QStringLiteral("stdin")});
    // The child finds zero bytes on its standard input.
    EXPECT_TRUE(in.log.Text().contains(QStringLiteral("read 0\n")));
}

TEST(ConsoleRunner, ReportsExitStatusAndCrashes) {
    const ChildRun failed = RunChild({QStringLiteral("exit"), QStringLiteral("3")});
    // Starting and exit code are reported apart; a child that started and exited with 3 is not a
    // success.
    EXPECT_TRUE(failed.result.started);
    EXPECT_EQ(failed.result.exitCode, 3);
    EXPECT_FALSE(failed.result.Succeeded());

    const ChildRun crashed = RunChild({QStringLiteral("crash")});
    // A crash shows as an abnormal exit, and the closing lines are still written.
    EXPECT_FALSE(crashed.result.exitedNormally);
    EXPECT_FALSE(crashed.result.Succeeded());
    EXPECT_TRUE(crashed.log.Text().endsWith(kClosing));
}

TEST(ConsoleRunner, AChildThatCannotStartStillGetsTheClosingLines) {
    QTemporaryDir dir;
    // Two ways to fail: an existing empty folder with no ls in it, and a folder that does not
    // exist.
    for (const QString& folder : {dir.path(), dir.filePath(QStringLiteral("no such folder"))}) {
        TextConversionLog log;
        // A bare name is looked up in the working folder only, never on PATH.
        const ConsoleRunResult result = RunConsoleCommand(QStringLiteral("ls"), {}, folder, log);
        EXPECT_FALSE(result.started);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(log.Text(), QStringLiteral("Commencing processing...\n") + kClosing);
    }
}

TEST(ConsoleRunner, CancelEndsTheChildAndEverythingItStarted) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("grandchild.pid"));
    ConsoleRunHooks hooks;
    bool sawStart = false;
    hooks.onOutput = [&](const QString& text) {
        sawStart |= text.contains(QStringLiteral("started"));
    };
    // Cancellation is asked for only once the child has reported its start and the pid file
    // exists, so cancelling reaches a grandchild that has already started and written down its
    // pid.
    hooks.cancelRequested = [&] { return sawStart && QFile::exists(pidFile); };

    const ChildRun run = RunChild({QStringLiteral("hang-with-child"), pidFile}, dir.path(), hooks);
    // The cancelled flag is set, and a cancelled run does not count as a success.
    EXPECT_TRUE(run.result.cancelled);
    EXPECT_FALSE(run.result.Succeeded());
    EXPECT_TRUE(run.log.Text().endsWith(kClosing));

    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t grandchild = f.readAll().trimmed().toInt();
    ASSERT_GT(grandchild, 0);
    // The grandchild was signalled with its group; it may linger a moment as a
    // zombie until it is reaped, which counts as ended.
    QElapsedTimer t;
    t.start();
    while (testsupport::IsRunning(grandchild) && t.elapsed() < 5000) QThread::msleep(20);
    EXPECT_FALSE(testsupport::IsRunning(grandchild)) << "grandchild still alive";
}
