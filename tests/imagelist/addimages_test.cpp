#include "imagelist/addimages.h"

#include "support/imagefixtures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace testsupport;

TEST(AddImageFiles, AppendsDecodableFilesInOrderAndReportsFailuresInOrder) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Many files so that several decode at once; every third one is broken.
    QStringList paths;
    QStringList broken;
    for (int i = 0; i < 30; ++i) {
        const QString path = d.filePath(u"%1.jpg"_s.arg(i));
        const QByteArray jpeg = JpegBytes(QuarterPicture(20 + i, 10 + i));
        ASSERT_TRUE(WriteBytes(path, i % 3 == 1 ? jpeg.left(jpeg.size() / 2) : jpeg));
        paths.append(path);
        if (i % 3 == 1) broken.append(path);
    }
    paths.append(paths[0]);  // the same file twice gives two entries

    ImageFileList list;
    QStringList failures;
    int calls = 0;
    AddImageFiles(
        list, paths,
        [&](const QString& path, const QString& reason) {
            EXPECT_FALSE(reason.isEmpty());
            failures.append(path);
        },
        [&] { ++calls; });

    EXPECT_EQ(calls, paths.size());
    EXPECT_EQ(failures, broken);
    ASSERT_EQ(list.Count(), 21);
    int entry = 0;
    for (int i = 0; i < 30; ++i) {
        if (i % 3 == 1) continue;
        EXPECT_EQ(list.At(entry).path, paths[i]);
        EXPECT_EQ(list.At(entry).width, 20 + i);
        EXPECT_EQ(list.At(entry).height, 10 + i);
        ++entry;
    }
    EXPECT_EQ(list.At(20).path, paths[0]);
}

TEST(AddAllFilesInDir, AddsTheFolderInNaturalOrderAndNothingForAMissingFolder) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(WriteBytes(d.filePath(u"img10.png"_s), PngBytes(QuarterPicture(10, 10))));
    ASSERT_TRUE(WriteBytes(d.filePath(u"img9.PNG"_s), PngBytes(QuarterPicture(9, 9))));
    ASSERT_TRUE(WriteBytes(d.filePath(u"notes.txt"_s), "text"));
    ASSERT_TRUE(WriteBytes(d.filePath(u"bad.gif"_s), "text"));

    ImageFileList list;
    QStringList messages;
    const auto onFailure = [&](const QString& path, const QString& reason) {
        messages.append(AddFailureText(path, reason));
    };
    AddAllFilesInDir(list, dir.path(), onFailure);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0).path, dir.path() + u"/img9.PNG"_s);
    EXPECT_EQ(list.At(1).path, dir.path() + u"/img10.png"_s);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(dir.path() + u"/bad.gif\r\r"_s));

    AddAllFilesInDir(list, d.filePath(u"missing"_s), onFailure);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(messages.size(), 1);
}
