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

TEST(IsFolderWritable, AStaleProbeIsNoEvidenceAndIsKept) {
    QTemporaryDir dir;
    QFile probe(dir.filePath(u"chk.tmp"_s));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.write("someone else's");
    probe.close();

    EXPECT_TRUE(platform::IsFolderWritable(dir.path()));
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

    for (const QString& folder :
         {dir.filePath(u"missing"_s), plainFile.fileName(), u"/proc"_s, QString()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(platform::IsFolderWritable(folder));
    }
}

}  // namespace
