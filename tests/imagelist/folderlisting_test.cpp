/*
 * Tests the natural name order and the listing of one folder's image files. Names compare digit
 * runs by value and letters without case, and the exact name decides ties. A listing gives the
 * full path of each entry directly inside the folder with a listed extension, in that order. It
 * leaves out folders, also those reached by a link, and files further down, and a missing folder
 * gives an empty list.
 */
#include "imagelist/folderlisting.h"

#include "imaging/imageprobe.h"
#include "support/imagefixtures.h"
#include "support/oddfiles.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(NaturalNameLess, DigitsByValueLettersWithoutCaseThenExactName) {
    // IMG2, img02 and img2 are equal by value and without case, so the exact name orders them;
    // A.png and a.png likewise.
    QStringList names = {u"img10.png"_s, u"IMG2.png"_s, u"img1.png"_s,  u"b.png"_s,
                         u"A.png"_s,     u"a.png"_s,    u"img02.png"_s, u"img2.png"_s};
    std::sort(names.begin(), names.end(), NaturalNameLess);
    const QStringList expected = {u"A.png"_s,    u"a.png"_s,     u"b.png"_s,    u"img1.png"_s,
                                  u"IMG2.png"_s, u"img02.png"_s, u"img2.png"_s, u"img10.png"_s};
    EXPECT_EQ(names, expected);
    // std::sort needs a strict order, so no name may be less than itself.
    for (const QString& name : names) EXPECT_FALSE(NaturalNameLess(name, name));
}

TEST(ListImageFilesInFolder, SupportedFilesDirectlyInsideInNaturalOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    // x.jpe, x.webp and noext are left out by their extension, while .hidden.gif is listed
    // although hidden.
    for (const QString& name : {u"10.png"_s, u"9.jpg"_s, u"PHOTO.JPG"_s, u".hidden.gif"_s,
                                u"x.jpe"_s, u"x.webp"_s, u"noext"_s, u"scan.TIFF"_s}) {
        QFile f(d.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(d.mkpath(u"sub.png"_s));
    ASSERT_TRUE(d.mkpath(u"inner"_s));
    // A link counts as what it points to; what is not a folder is listed, so
    // that adding can say why it is no image.
    ASSERT_TRUE(QFile::link(d.filePath(u"inner"_s), d.filePath(u"linked.png"_s)));
    ASSERT_TRUE(QFile::link(d.filePath(u"gone"_s), d.filePath(u"dangling.png"_s)));
    ASSERT_TRUE(testsupport::MakeFifo(d.filePath(u"pipe.gif"_s)));
    // A file one folder down is not listed.
    QFile(d.filePath(u"inner/deep.png"_s)).open(QIODevice::WriteOnly);

    const QString p = dir.path() + u'/';
    // 9.jpg comes before 10.png by value, and PHOTO.JPG falls between dangling.png and pipe.gif
    // because case is ignored.
    const QStringList expected = {p + u".hidden.gif"_s,  p + u"9.jpg"_s,     p + u"10.png"_s,
                                  p + u"dangling.png"_s, p + u"PHOTO.JPG"_s, p + u"pipe.gif"_s,
                                  p + u"scan.TIFF"_s};
    EXPECT_EQ(ListImageFilesInFolder(dir.path()), expected);
    // A trailing "/" is not doubled.
    EXPECT_EQ(ListImageFilesInFolder(p), expected);
}

TEST(ListImageFilesInFolder, MissingFolderGivesNothing) {
    EXPECT_TRUE(ListImageFilesInFolder(u"/nonexistent/folder/of/images"_s).isEmpty());
}

// A name that is not UTF-8 (a byte 0xff, as older systems wrote Latin-1
// names) is listed like any other, and the path given names the file itself.
TEST(ListImageFilesInFolder, ANameThatIsNotUtf8IsListedAndNamesItsFile) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray png = testsupport::PngBytes(testsupport::QuarterPicture(30, 20));
    const testsupport::FileNamedByBytes a(folder + "/a.png", png);
    const testsupport::FileNamedByBytes b(folder + "/b\xff.png", png);
    const testsupport::FileNamedByBytes c(folder + "/c.png", png);
    ASSERT_TRUE(a.IsWritten() && b.IsWritten() && c.IsWritten());

    const QStringList paths = ListImageFilesInFolder(dir.path());
    ASSERT_EQ(paths.size(), 3) << paths.join(u", "_s).toStdString();
    EXPECT_EQ(paths[0], dir.path() + u"/a.png"_s);
    EXPECT_EQ(paths[2], dir.path() + u"/c.png"_s);
    // Probing the middle path reads a width of 30, so the path given for the 0xff name reaches
    // that file's bytes.
    const base::Result<QSize> probe = ProbeImageSize(paths[1]);
    ASSERT_TRUE(probe.Ok()) << probe.Error().reason.toStdString();
    EXPECT_EQ(probe->width(), 30);
}
