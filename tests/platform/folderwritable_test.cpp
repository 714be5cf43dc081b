#include "platform/folderwritable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

TEST(IsFolderWritable, CreatesAndRemovesItsProbe) {
    QTemporaryDir dir;
    EXPECT_TRUE(platform::IsFolderWritable(dir.path()));
    EXPECT_TRUE(platform::IsFolderWritable(dir.path() + u"/"_s));
    EXPECT_TRUE(
        QDir(dir.path())
            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// Linux probes with a name of its own, so a stale "chk.tmp" says nothing;
// Windows probes with "chk.tmp" itself, created as a new file, so a folder
// that holds one counts as not writable. Either way the file is kept.
TEST(IsFolderWritable, AStaleProbeIsKept) {
    QTemporaryDir dir;
    QFile probe(dir.filePath(u"chk.tmp"_s));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.write("someone else's");
    probe.close();

#ifdef _WIN32
    EXPECT_FALSE(platform::IsFolderWritable(dir.path()));
#else
    EXPECT_TRUE(platform::IsFolderWritable(dir.path()));
#endif
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    EXPECT_EQ(probe.readAll(), "someone else's");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"chk.tmp"_s});
}

// Folders in which nobody, not even root, can create a file.
TEST(IsFolderWritable, FoldersNobodyCanWriteTo) {
    QTemporaryDir dir;
    QFile plainFile(dir.filePath(u"plain"_s));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    QStringList folders = {dir.filePath(u"missing"_s), plainFile.fileName(), QString()};
#ifndef _WIN32
    folders << u"/proc"_s;
#endif
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(platform::IsFolderWritable(folder));
    }
}

}  // namespace
