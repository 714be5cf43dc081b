// The Windows side of the platform layer, run under Wine: processes and pipes,
// the named mutex, the shell folders, the version resource, the release name,
// the locale tag and the file calls with names beyond the ANSI code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

#include "about/exeversiondata.h"
#include "platform/consoleprocess.h"
#include "platform/deletefoldertree.h"
#include "platform/filestatus.h"
#include "platform/filewriting.h"
#include "platform/foldernames.h"
#include "platform/inputpipe.h"
#include "platform/instancelock.h"
#include "platform/localetag.h"
#include "platform/osdescription.h"
#include "platform/outputpipe.h"
#include "platform/privatefolder.h"
#include "platform/regularfile.h"
#include "platform/standardpaths.h"
#include "support/qtprint.h"

using namespace Qt::StringLiterals;

namespace {

// A Result<bool> as what it holds, nothing for a failure.
std::optional<bool> Held(const base::Result<bool>& result) {
    // A failure becomes nullopt, so EXPECT_EQ can tell a failed call apart from a false answer.
    if (!result) return std::nullopt;
    return *result;
}

// The child program is expected beside the test executable. Its first argument picks what it does
// in each test.
QString ChildProgram() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"consolechild.exe"_s);
}

// Everything the child writes until every writer has closed the pipe.
QByteArray ReadAll(platform::OutputPipe& pipe) {
    QByteArray all;
    char buffer[256];
    // Read returns a byte count, 0 at the end of the pipe, or a negative value when nothing came
    // within 100 ms. Up to 300 such timeouts in total, not in a row, are allowed before ReadAll
    // gives up and returns what arrived.
    for (int waits = 0; waits < 300;) {
        const qint64 n = pipe.Read(buffer, sizeof buffer, 100);
        if (n == 0) break;
        if (n < 0) {
            ++waits;
            continue;
        }
        all.append(buffer, n);
    }
    return all;
}

// The defaults describe a child that never started: no output, no normal exit, exit code -1.
struct ChildRun {
    bool started = false;
    QByteArray output;
    bool exitedNormally = false;
    int exitCode = -1;
};

ChildRun RunChild(const QStringList& arguments, const QString& folder) {
    platform::OutputPipe pipe;
    platform::ConsoleProcess process;
    ChildRun run;
    run.started = process.Start(ChildProgram(), arguments, folder, pipe.WriteEnd(), -1);
    // The parent's copy of the write end must be closed. Otherwise a writer would outlive the
    // child, and ReadAll would wait out its timeouts instead of seeing the end.
    pipe.CloseWriteEnd();
    // When Start fails, the output stays empty and the exit fields keep their defaults.
    if (!run.started) return run;
    // The output is drained before Wait, so a child that fills the pipe can't block while the
    // parent waits for it.
    run.output = ReadAll(pipe);
    process.Wait();
    run.exitedNormally = process.ExitedNormally();
    run.exitCode = process.ExitCode();
    return run;
}

TEST(ConsoleProcess, ArgumentsReachTheChildAsTheyAreWithoutAShell) {
    QTemporaryDir dir;
    // Each argument is a quoting case: blanks, quotes, a trailing backslash, backslashes before a
    // quote, shell metacharacters, an empty string and characters outside ASCII.
    const QStringList arguments = {u"plain"_s,
                                   u"two words"_s,
                                   u"say \"hi\""_s,
                                   u"C:\\folder with blank\\"_s,
                                   u"back\\\\\"slash"_s,
                                   u"a & b | c > d %PATH% ^"_s,
                                   u""_s,
                                   u"Grüße 日本"_s};
    const ChildRun run = RunChild(QStringList{u"args"_s} + arguments, dir.path());
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 0);
    // Standard output and standard error arrive on the one pipe.
    QString text = QString::fromUtf8(run.output).remove(u'\r');
    EXPECT_TRUE(text.endsWith(u"done\n"_s)) << text.toStdString();
    // 5 is the length of "done\n". What remains must be the arguments one per line, with the empty
    // argument as a blank line.
    text.chop(5);
    EXPECT_EQ(text, arguments.join(u'\n') + u'\n');
    // Nothing was made in the working folder by a redirection.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ConsoleProcess, ExitCodesAndAMissingProgram) {
    QTemporaryDir dir;
    // 255 checks that a larger exit code also arrives unchanged.
    for (const int code : {0, 1, 3, 255}) {
        const ChildRun run = RunChild({u"exit"_s, QString::number(code)}, dir.path());
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.exitedNormally);
        EXPECT_EQ(run.exitCode, code);
    }
    platform::OutputPipe pipe;
    platform::ConsoleProcess missing;
    // A program that can't be found makes Start report false.
    EXPECT_FALSE(missing.Start(u"no-such-program.exe"_s, {}, dir.path(), pipe.WriteEnd(), -1));
}

TEST(ConsoleProcess, StandardInputComesFromTheInputPipe) {
    QTemporaryDir dir;
    platform::OutputPipe output;
    platform::InputPipe input;
    platform::ConsoleProcess process;
    ASSERT_TRUE(
        process.Start(ChildProgram(), {u"echo"_s}, dir.path(), output.WriteEnd(), input.ReadEnd()));
    // The parent closes the ends that belong to the child, so only the child holds them and each
    // pipe can reach its end.
    output.CloseWriteEnd();
    input.CloseReadEnd();
    const QByteArray text = "frames go through\n";
    EXPECT_TRUE(platform::WriteToPipe(input.WriteEnd(), text.constData(), text.size()));
    // Closing the write end gives the child end of input, so it can finish echoing and exit.
    input.CloseWriteEnd();
    EXPECT_EQ(ReadAll(output).replace("\r\n", "\n"), text);
    process.Wait();
    EXPECT_EQ(process.ExitCode(), 0);
}

// A cancel ends the program and what it started: the grandchild is in the job too.
TEST(ConsoleProcess, EndAllEndsTheChildAndItsChildren) {
    QTemporaryDir dir;
    platform::OutputPipe pipe;
    platform::ConsoleProcess process;
    ASSERT_TRUE(process.Start(ChildProgram(), {u"tree"_s}, dir.path(), pipe.WriteEnd(), -1));
    pipe.CloseWriteEnd();
    QByteArray line;
    char buffer[64];
    // Reads until the first line, the grandchild's process id, has arrived. It gives up after 100
    // reads or at the end of the pipe.
    for (int waits = 0; !line.contains('\n') && waits < 100; ++waits) {
        const qint64 n = pipe.Read(buffer, sizeof buffer, 100);
        if (n > 0) line.append(buffer, n);
        if (n == 0) break;
    }
    // Text that is not a number yields 0, which the next assertion rejects.
    const DWORD grandchildId = DWORD(line.trimmed().toULong());
    ASSERT_NE(grandchildId, 0u) << line.toStdString();
    // The SYNCHRONIZE handle is opened before EndAll, so the grandchild can still be waited on
    // after it has exited.
    const HANDLE grandchild = ::OpenProcess(SYNCHRONIZE, FALSE, grandchildId);
    ASSERT_NE(grandchild, nullptr);

    process.EndAll(3000);
    process.Wait();
    // A child ended by EndAll must not count as a normal exit.
    EXPECT_FALSE(process.ExitedNormally());
    // WAIT_OBJECT_0 within 5 seconds shows the grandchild was ended too, not only the direct
    // child.
    EXPECT_EQ(::WaitForSingleObject(grandchild, 5000), DWORD(WAIT_OBJECT_0));
    ::CloseHandle(grandchild);
    // Every writer is gone, so the pipe reaches its end.
    EXPECT_EQ(pipe.Read(buffer, sizeof buffer, 1000), 0);
}

TEST(OutputPipe, WaitsForDataAndReportsTheEnd) {
    platform::OutputPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    char buffer[16];
    // With nothing written, a 50 ms read times out with -1. After the write end closes, the same
    // call returns 0.
    EXPECT_EQ(pipe.Read(buffer, sizeof buffer, 50), -1);
    ASSERT_EQ(::_write(pipe.WriteEnd(), "abc", 3), 3);
    EXPECT_EQ(pipe.Read(buffer, sizeof buffer, 50), 3);
    pipe.CloseWriteEnd();
    EXPECT_EQ(pipe.Read(buffer, sizeof buffer, 50), 0);
}

bool MutexExists(const QString& name) {
    // OpenMutexW only opens an existing mutex, so the check never creates one. The handle is
    // closed at once so the check doesn't keep the mutex alive.
    const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, name.toStdWString().c_str());
    if (!mutex) return false;
    ::CloseHandle(mutex);
    return true;
}

TEST(InstanceLock, IsANamedMutexThatEveryInstanceHolds) {
    // The process id in the name keeps concurrent test runs from sharing one mutex.
    const QString name = u"ZELPRAM_Imagoreel_test_%1"_s.arg(::GetCurrentProcessId());
    EXPECT_FALSE(MutexExists(name));
    {
        platform::InstanceLock first(QString(), name);
        ASSERT_TRUE(first.IsHeld());
        EXPECT_TRUE(MutexExists(name));
        {
            platform::InstanceLock second(QString(), name);
            EXPECT_TRUE(second.IsHeld());
        }
        // The first instance still holds the mutex after the second ends. Once both have ended,
        // the mutex no longer exists.
        EXPECT_TRUE(MutexExists(name));
    }
    EXPECT_FALSE(MutexExists(name));
}

TEST(StandardPaths, ShellFoldersAreAbsoluteWithQtSeparators) {
    for (const QString& folder :
         {platform::AppDataFolder(), platform::DesktopFolder(), platform::ProgramFolder()}) {
        SCOPED_TRACE(folder.toStdString());
        // Each folder must be absolute, use forward slashes with no trailing one, and exist.
        EXPECT_TRUE(QDir::isAbsolutePath(folder));
        EXPECT_FALSE(folder.contains(u'\\'));
        EXPECT_FALSE(folder.endsWith(u'/'));
        EXPECT_TRUE(QDir(folder).exists());
    }
}

// This test executable carries the same version resource as the program.
TEST(VersionResource, GetFileVersionInfoReadsTheCompiledResource) {
    about::TEXEVersionData data;
    about::GetEXEVersionData(QCoreApplication::applicationFilePath(), data);
    // The EXPECTED_ values come from outside this file as string literals matching the compiled
    // resource.
    EXPECT_EQ(data.CompanyName, QStringLiteral(EXPECTED_COMPANY));
    EXPECT_EQ(data.ProductName, QStringLiteral(EXPECTED_PRODUCT));
    EXPECT_EQ(data.FileVersion, QStringLiteral(EXPECTED_FILE_VERSION));
    EXPECT_EQ(data.OriginalFileName, u"windowsfacilities_test.exe"_s);
}

TEST(VersionResource, AFileWithoutOneFails) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"plain.txt"_s);
    ASSERT_TRUE(platform::WriteWholeFile(plain, "text"));
    about::TEXEVersionData data;
    for (const QString& path : {plain, dir.filePath(u"missing.exe"_s)}) {
        SCOPED_TRACE(path.toStdString());
        // Both a file without a resource and a missing file must throw some std::exception; the
        // exact type is not checked.
        EXPECT_THROW(about::GetEXEVersionData(path, data), std::exception);
    }
}

struct ReleaseCase {
    // server, x64 and r2 are the flags WindowsReleaseName chooses by, alongside the version
    // numbers; name is the expected result.
    unsigned major, minor;
    bool server, x64, r2;
    const char* name;
};

TEST(OsDescription, ReleaseNamesFollowVersionAndProductType) {
    // Version 5.2 is XP with the 64-bit flag and Server 2003 without it. Server flags pick the
    // server name at the same version. Versions with no row of their own, such as 11.0 and 4.0,
    // fall back to plain "Windows".
    const ReleaseCase cases[] = {
        {5, 0, false, false, false, "Windows 2000"},
        {5, 1, false, false, false, "Windows XP"},
        {5, 2, false, true, false, "Windows XP"},
        {5, 2, false, false, false, "Windows Server 2003"},
        {5, 2, true, true, true, "Windows Server 2003 R2"},
        {6, 0, false, true, false, "Windows Vista"},
        {6, 0, true, true, false, "Windows Server 2008"},
        {6, 1, false, true, false, "Windows 7"},
        {6, 1, true, true, false, "Windows Server 2008 R2"},
        {6, 2, false, true, false, "Windows 8"},
        {6, 3, true, true, false, "Windows Server 2012 R2"},
        {10, 0, false, true, false, "Windows 10"},
        {10, 0, true, true, false, "Windows Server 2016"},
        {11, 0, false, true, false, "Windows"},
        {4, 0, false, false, false, "Windows"},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::WindowsReleaseName(c.major, c.minor, c.server, c.x64, c.r2),
                  QString::fromUtf8(c.name));
    }
    // A service pack number of 0 adds nothing. 1 adds " Service Pack 1" after the release name.
    EXPECT_EQ(platform::WindowsDescription(u"Windows 10"_s, 0, 10, 0, 19041, true),
              u"Windows 10 (Version 10.0, Build 19041, 64-bit Edition)"_s);
    EXPECT_EQ(platform::WindowsDescription(u"Windows 7"_s, 1, 6, 1, 7601, false),
              u"Windows 7 Service Pack 1 (Version 6.1, Build 7601, 32-bit Edition)"_s);
}

TEST(OsDescription, TheRunningSystemGivesOneLine) {
    const QString text = platform::GetOSDescription();
    static const QRegularExpression shape(
        u"^Windows[^\\n]* \\(Version \\d+\\.\\d+, Build \\d+, 64-bit Edition\\)$"_s);
    EXPECT_TRUE(shape.match(text).hasMatch()) << text.toStdString();
}

TEST(LocaleTag, TheThreadLocaleGivesLanguageAndCountry) {
    // Two or three lowercase letters, a dash and two capitals, or the fallback "xx".
    static const QRegularExpression shape(u"^([a-z]{2,3}-[A-Z]{2}|xx)$"_s);
    EXPECT_TRUE(shape.match(platform::GetLocaleTag()).hasMatch())
        << platform::GetLocaleTag().toStdString();
}

// Names that the ANSI code page can't hold must still name their files.
TEST(FileCalls, WorkWithNamesBeyondTheCodePage) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Grüße 日本"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/sub/deeper"_s));
    const QString file = QDir(folder).filePath(u"Ωmega.txt"_s);

    // CreateNewFile answers true when it made the file. It answers false when something is already
    // there, a file or a folder. A failed call would give nullopt.
    EXPECT_EQ(Held(platform::CreateNewFile(file)), std::optional<bool>(true));
    EXPECT_EQ(Held(platform::CreateNewFile(file)), std::optional<bool>(false));
    EXPECT_EQ(Held(platform::CreateNewFile(folder + u"/sub"_s)), std::optional<bool>(false));
    ASSERT_TRUE(platform::WriteWholeFile(file, "content"));

    const platform::FileStatus status = platform::StatusOf(file);
    EXPECT_TRUE(status.exists);
    EXPECT_TRUE(status.isRegular);
    // 7 is the byte length of "content".
    EXPECT_EQ(status.size, 7);
    EXPECT_TRUE(platform::StatusOf(folder).isFolder);
    EXPECT_FALSE(platform::StatusOf(folder + u"/missing"_s).exists);

    QByteArray data;
    EXPECT_EQ(platform::ReadRegularFile(file, 100, &data).status, platform::FileReadStatus::Read);
    EXPECT_EQ(data, "content");
    // The second argument is a size limit: 3 is below the file's 7 bytes, so the read is refused
    // as TooLarge.
    EXPECT_EQ(platform::ReadRegularFile(file, 3, &data).status, platform::FileReadStatus::TooLarge);
    // A folder gives NotRegular while a missing path gives Failed, so callers can tell the two
    // apart.
    EXPECT_EQ(platform::ReadRegularFile(folder, 100, &data).status,
              platform::FileReadStatus::NotRegular);
    EXPECT_EQ(platform::ReadRegularFile(folder + u"/missing"_s, 100, &data).status,
              platform::FileReadStatus::Failed);

    // Only files are listed; the subfolder "sub" is left out.
    EXPECT_EQ(platform::FileNamesInFolder(folder), QStringList{u"Ωmega.txt"_s});

    // A read-only file deep inside does not stop the tree from going.
    const QString locked = folder + u"/sub/deeper/locked.txt"_s;
    ASSERT_TRUE(platform::WriteWholeFile(locked, "x"));
    // Owner-read-only permission makes the file read-only. DeleteFolderTree must still remove it
    // together with the nested folders.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner));
    platform::DeleteFolderTree(folder);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(PrivateFolder, ReplacesReadsAndCopiesIn) {
    QTemporaryDir dir;
    // Neither "cache" nor "Ünïcode" exists yet, so with true Open must bring both into being.
    const auto folder = platform::PrivateFolder::Open(dir.filePath(u"cache/Ünïcode"_s), true);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(folder->IsOpen());
    const auto sub = folder->Sub(u"thumbs"_s, true);
    ASSERT_TRUE(sub);

    ASSERT_TRUE(sub->Replace(u"a.png"_s, "first"));
    // The second Replace overwrites the first, and only its content must be read back.
    ASSERT_TRUE(sub->Replace(u"a.png"_s, "second"));
    QByteArray data;
    EXPECT_EQ(sub->Read(u"a.png"_s, 100, &data).status, platform::FileReadStatus::Read);
    EXPECT_EQ(data, "second");
    // The temporary files of the replacements are gone.
    EXPECT_EQ(QDir(dir.filePath(u"cache/Ünïcode/thumbs"_s))
                  .entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{u"a.png"_s});

    const QString source = dir.filePath(u"font.ttf"_s);
    ASSERT_TRUE(platform::WriteWholeFile(source, "glyphs"));
    // CopyIn answers true for a copy made and false for a source that is not there. A target that
    // already exists makes it fail as an error instead.
    EXPECT_EQ(Held(folder->CopyIn(source, u"font.ttf"_s)), std::optional<bool>(true));
    EXPECT_EQ(Held(folder->CopyIn(dir.filePath(u"missing"_s), u"other"_s)),
              std::optional<bool>(false));
    // The copy is a new file: one that is there already is an error.
    EXPECT_FALSE(folder->CopyIn(source, u"font.ttf"_s));
    EXPECT_EQ(folder->Read(u"font.ttf"_s, 100, &data).status, platform::FileReadStatus::Read);
    EXPECT_EQ(data, "glyphs");

    // A plain file in the folder's place is refused.
    ASSERT_TRUE(platform::WriteWholeFile(dir.filePath(u"plain"_s), "x"));
    // With false, a path that holds a plain file must not open as a folder.
    EXPECT_FALSE(platform::PrivateFolder::Open(dir.filePath(u"plain"_s), false));
}

}  // namespace
