/*
 * Checks ReserveOutputFile and FileSize64. ReserveOutputFile picks the first name not taken by a
 * file, folder or link (even a dangling one), creates it at once as an empty file and returns it,
 * or returns a base::Failure. From the second try on, it puts " (N)" before the name's last dot,
 * counting up from 2. FileSize64 gives a file's size, or -1 when there is no file. Each test works
 * in its own QTemporaryDir, so names never clash between tests.
 */
#include "convert/outputfile.h"

#include <gtest/gtest.h>

#include "support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

namespace {

// Creates or truncates the file and writes content. A failed ASSERT_TRUE in a void helper returns
// only from Touch, so the calling test keeps running.
void Touch(const QString& path, const QByteArray& content = {}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

// Gives a marker for a file that can't be opened, so such a file never matches an expected
// content, empty or not.
static QByteArray Content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The chosen name is created at once as an empty file; whatever had a name
// before stays as it was.
TEST(ReserveOutputFile, CreatesTheFirstFreeNameAndNeverTouchesWhatIsThere) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Imagoreel.webm"));
    // The folder is empty, so the asked name is free and comes back unchanged.
    const base::Result<QString> one = ReserveOutputFile(first);
    ASSERT_TRUE(one.Ok());
    EXPECT_EQ(*one, first);
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_EQ(QFileInfo(first).size(), 0);

    // Taken by a file (the reservation above), a folder, a dangling link and
    // a link to a folder: each counts, and each is left alone.
    Touch(first, "one");
    QDir(dir.path()).mkdir(QStringLiteral("Imagoreel (2).webm"));
    QFile::link(dir.filePath(QStringLiteral("nowhere")),
                dir.filePath(QStringLiteral("Imagoreel (3).webm")));
    QFile::link(dir.path(), dir.filePath(QStringLiteral("Imagoreel (4).webm")));
    // Names 1 to 4 are all taken, so the count reaches " (5)".
    const base::Result<QString> five = ReserveOutputFile(first);
    ASSERT_TRUE(five.Ok());
    EXPECT_EQ(*five, dir.filePath(QStringLiteral("Imagoreel (5).webm")));
    EXPECT_EQ(Content(first), QByteArray("one"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Imagoreel (2).webm"))).isDir());
    // Creating a file through the dangling link would have made its target; the target must still
    // be absent.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nowhere"))));

    // A second reservation never gets the same name.
    EXPECT_EQ(ReserveOutputFile(first).ValueOr({}),
              dir.filePath(QStringLiteral("Imagoreel (6).webm")));
}

TEST(ReserveOutputFile, SplitsAtTheLastDotOfTheNameOnly) {
    QTemporaryDir dir;
    // With no dot in the name, the number goes at the end.
    const QString noExtension = dir.filePath(QStringLiteral("Imagoreel"));
    Touch(noExtension);
    EXPECT_EQ(ReserveOutputFile(noExtension).ValueOr({}),
              dir.filePath(QStringLiteral("Imagoreel (2)")));

    QDir(dir.path()).mkdir(QStringLiteral("a.b"));
    // The dot in the folder name is ignored, so the result is not "a (2).b/Imagoreel".
    const QString dottedFolder = dir.filePath(QStringLiteral("a.b/Imagoreel"));
    Touch(dottedFolder);
    EXPECT_EQ(ReserveOutputFile(dottedFolder).ValueOr({}),
              dir.filePath(QStringLiteral("a.b/Imagoreel (2)")));
}

TEST(ReserveOutputFile, AMissingFolderIsAnErrorNotALoop) {
    QTemporaryDir dir;
    const QString inMissing = dir.filePath(QStringLiteral("missing/Imagoreel.mp4"));
    const base::Result<QString> reserved = ReserveOutputFile(inMissing);
    ASSERT_FALSE(reserved.Ok());
    // The failure carries the message, the system's text for ENOENT and the asked path.
    EXPECT_EQ(reserved.Error(),
              (base::Failure{QStringLiteral("The file could not be created!"),
                             QString::fromLocal8Bit(std::strerror(ENOENT)), inMissing}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(ReserveOutputFile, CharactersLegalOnLinuxAreKeptAndNulIsRefused) {
    QTemporaryDir dir;
    // Quotes, angle brackets, pipe, dollar, backtick, a control character, a space and non-ASCII
    // text are all kept verbatim.
    const QString odd = dir.filePath(QStringLiteral("q\"<>|$`\x01 ü.mp4"));
    EXPECT_EQ(ReserveOutputFile(odd).ValueOr({}), odd);
    EXPECT_TRUE(QFile::exists(odd));
    const QString withNul = dir.path() + QStringLiteral("/a") + QChar(0) + QStringLiteral("b.mp4");
    const base::Result<QString> refused = ReserveOutputFile(withNul);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error(),
              (base::Failure{QStringLiteral("Illegal characters in path."), {}, withNul}));
    // Only the odd file exists, so the refused path created nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
}

TEST(FileSize64, SizeOrMinusOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    EXPECT_EQ(FileSize64(path), -1);
    Touch(path);
    EXPECT_EQ(FileSize64(path), 0);
    // 70000 bytes is more than 16 bits can count.
    Touch(path, QByteArray(70000, 'x'));
    EXPECT_EQ(FileSize64(path), 70000);
}
