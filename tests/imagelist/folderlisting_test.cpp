#include "imagelist/folderlisting.h"

#include "support/qtprint.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(NaturalNameLess, DigitsByValueLettersWithoutCaseThenExactName) {
    QStringList names = {u"img10.png"_s, u"IMG2.png"_s, u"img1.png"_s,  u"b.png"_s,
                         u"A.png"_s,     u"a.png"_s,    u"img02.png"_s, u"img2.png"_s};
    std::sort(names.begin(), names.end(), NaturalNameLess);
    const QStringList expected = {u"A.png"_s,    u"a.png"_s,     u"b.png"_s,    u"img1.png"_s,
                                  u"IMG2.png"_s, u"img02.png"_s, u"img2.png"_s, u"img10.png"_s};
    EXPECT_EQ(names, expected);
    for (const QString& name : names) EXPECT_FALSE(NaturalNameLess(name, name));
}

TEST(ListImageFilesInFolder, SupportedFilesDirectlyInsideInNaturalOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    for (const QString& name : {u"10.png"_s, u"9.jpg"_s, u"PHOTO.JPG"_s, u".hidden.gif"_s,
                                u"x.jpe"_s, u"x.webp"_s, u"noext"_s, u"scan.TIFF"_s}) {
        QFile f(d.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(d.mkpath(u"sub.png"_s));
    ASSERT_TRUE(d.mkpath(u"inner"_s));
    QFile(d.filePath(u"inner/deep.png"_s)).open(QIODevice::WriteOnly);

    const QString p = dir.path() + u'/';
    const QStringList expected = {p + u".hidden.gif"_s, p + u"9.jpg"_s, p + u"10.png"_s,
                                  p + u"PHOTO.JPG"_s, p + u"scan.TIFF"_s};
    EXPECT_EQ(ListImageFilesInFolder(dir.path()), expected);
    // A trailing "/" is not doubled.
    EXPECT_EQ(ListImageFilesInFolder(p), expected);
}

TEST(ListImageFilesInFolder, MissingFolderGivesNothing) {
    EXPECT_TRUE(ListImageFilesInFolder(u"/nonexistent/folder/of/images"_s).isEmpty());
}
