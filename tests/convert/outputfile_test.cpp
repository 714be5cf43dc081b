#include "convert/outputfile.h"

#include <gtest/gtest.h>

#include "support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

void Touch(const QString& path, const QByteArray& content = {}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

TEST(FindFilenameThatDoesNotExist, NumbersFromTwoAndNeverTouchesExistingFiles) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Imagoreel.webm"));
    EXPECT_EQ(FindFilenameThatDoesNotExist(first), first);
    Touch(first, "one");
    Touch(dir.filePath(QStringLiteral("Imagoreel (2).webm")), "two");
    EXPECT_EQ(FindFilenameThatDoesNotExist(first),
              dir.filePath(QStringLiteral("Imagoreel (3).webm")));

    // A folder of the name doesn't count; a dangling link does.
    QDir(dir.path()).mkdir(QStringLiteral("Imagoreel (3).webm"));
    QFile::link(dir.filePath(QStringLiteral("nowhere")),
                dir.filePath(QStringLiteral("Imagoreel (4).webm")));
    EXPECT_EQ(FindFilenameThatDoesNotExist(dir.filePath(QStringLiteral("Imagoreel (3).webm"))),
              dir.filePath(QStringLiteral("Imagoreel (3).webm")));
    Touch(dir.filePath(QStringLiteral("Imagoreel (3).webm.x")));
    EXPECT_EQ(FindFilenameThatDoesNotExist(first),
              dir.filePath(QStringLiteral("Imagoreel (3).webm")));
}

TEST(FindFilenameThatDoesNotExist, SplitsAtTheLastDotOfTheNameOnly) {
    QTemporaryDir dir;
    const QString noExtension = dir.filePath(QStringLiteral("Imagoreel"));
    Touch(noExtension);
    EXPECT_EQ(FindFilenameThatDoesNotExist(noExtension),
              dir.filePath(QStringLiteral("Imagoreel (2)")));

    QDir(dir.path()).mkdir(QStringLiteral("a.b"));
    const QString dottedFolder = dir.filePath(QStringLiteral("a.b/Imagoreel"));
    Touch(dottedFolder);
    EXPECT_EQ(FindFilenameThatDoesNotExist(dottedFolder),
              dir.filePath(QStringLiteral("a.b/Imagoreel (2)")));
}

TEST(FindFilenameThatDoesNotExist, CharactersLegalOnLinuxAreKeptAndNulIsRefused) {
    QTemporaryDir dir;
    const QString odd = dir.filePath(QStringLiteral("q\"<>|$`\x01 ü.mp4"));
    EXPECT_EQ(FindFilenameThatDoesNotExist(odd), odd);
    const QString withNul = dir.path() + QStringLiteral("/a") + QChar(0) + QStringLiteral("b.mp4");
    EXPECT_THROW(FindFilenameThatDoesNotExist(withNul), std::invalid_argument);
}

TEST(FileSize64, SizeOrMinusOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    EXPECT_EQ(FileSize64(path), -1);
    Touch(path);
    EXPECT_EQ(FileSize64(path), 0);
    Touch(path, QByteArray(70000, 'x'));
    EXPECT_EQ(FileSize64(path), 70000);
}
