#include "imaging/imageprobe.h"
#include "imaging/decodelimits.h"
#include "imaging/imagedecode.h"
#include "imaging/thumbnailpicture.h"

#include "support/imagefixtures.h"
#include "support/oddfiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace testsupport;

class ImageProbeTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir_.path()).filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(ImageProbeTest, ReportsTheSizeOfEveryFormat) {
    const QImage picture = QuarterPicture(40, 30);
    QImage transparent(40, 30, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    const QString gif = QDir(dir_.path()).filePath(u"anim.gif"_s);
    ASSERT_TRUE(WriteAnimatedGif(gif, Qt::red, Qt::blue, 40, 30));
    const QString bmp = QDir(dir_.path()).filePath(u"a.bmp"_s);
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    const QString paths[] = {
        Write(u"a.jpg"_s, JpegBytes(picture)),
        Write(u"PHOTO.JPEG"_s, JpegBytes(picture)),
        Write(u"a.png"_s, PngBytes(transparent)),
        Write(u"pages.tif"_s, MultiPageTiff({picture, QuarterPicture(80, 60)})),
        gif,
        bmp,
        // "Add Files" makes no extension test: the decoder decides.
        Write(u"png-inside.dat"_s, PngBytes(picture)),
    };
    for (const QString& path : paths) {
        const base::Result<QSize> probe = ProbeImageSize(path);
        ASSERT_TRUE(probe.Ok()) << path.toStdString() << ": " << probe.Error().reason.toStdString();
        EXPECT_EQ(*probe, QSize(40, 30)) << path.toStdString();
    }
}

// PNG goes through libpng: every kind of PNG (grey, palette, 16 bits, with
// transparency) decodes to the colours it holds.
TEST_F(ImageProbeTest, EveryKindOfPngDecodesToItsColours) {
    const QImage picture = QuarterPicture(40, 30);
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"rgb", picture},
        {"palette", picture.convertToFormat(QImage::Format_Indexed8)},
        {"grey", picture.convertToFormat(QImage::Format_Grayscale8)},
        {"16 bits", picture.convertToFormat(QImage::Format_RGBA64)},
        {"transparent", picture.convertToFormat(QImage::Format_ARGB32)},
    };
    for (const auto& c : cases) {
        const QString path = Write(u"kind.png"_s, PngBytes(c.image));
        const base::Result<QImage> read = DecodeImageFile(path);
        ASSERT_TRUE(read.Ok()) << c.name << ": " << read.Error().reason.toStdString();
        const QImage& decoded = *read;
        EXPECT_EQ(decoded.size(), QSize(40, 30)) << c.name;
        for (int quarter = 0; quarter < 4; ++quarter) {
            EXPECT_TRUE(Near(QuarterColor(decoded, quarter % 2, quarter / 2),
                             QuarterColor(c.image, quarter % 2, quarter / 2), 2))
                << c.name << " quarter " << quarter;
        }
        EXPECT_TRUE(ProbeImageSize(path).Ok()) << c.name;
    }
}

TEST_F(ImageProbeTest, ExifOrientationTurnsTheReportedSize) {
    const QByteArray jpeg = JpegBytes(QuarterPicture(40, 30));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const base::Result<QSize> probe =
            ProbeImageSize(Write(u"o.jpg"_s, WithExifOrientation(jpeg, orientation)));
        ASSERT_TRUE(probe.Ok()) << probe.Error().reason.toStdString();
        const bool turned = orientation >= 5;
        EXPECT_EQ(probe->width(), turned ? 30 : 40) << orientation;
        EXPECT_EQ(probe->height(), turned ? 40 : 30) << orientation;
    }
}

// A thumbnail's directory (IFD1) may carry an orientation of its own; only
// the main image's (IFD0) turns the picture.
TEST_F(ImageProbeTest, ExifOrientationComesFromTheMainImageOnly) {
    const QByteArray jpeg = JpegBytes(QuarterPicture(40, 30));
    const struct {
        int main;
        int thumbnail;
        bool turned;
    } cases[] = {{0, 6, false}, {1, 8, false}, {6, 1, true}, {6, 0, true}};
    for (const auto& c : cases) {
        const base::Result<QSize> probe =
            ProbeImageSize(Write(u"o.jpg"_s, WithExifOrientations(jpeg, c.main, c.thumbnail)));
        ASSERT_TRUE(probe.Ok()) << probe.Error().reason.toStdString();
        EXPECT_EQ(probe->width(), c.turned ? 30 : 40) << c.main << "/" << c.thumbnail;
    }
}

TEST_F(ImageProbeTest, RefusesBrokenAndHostileFilesWithAReason) {
    const QByteArray jpeg = JpegBytes(QuarterPicture(256, 192));
    QByteArray corrupt = jpeg;
    for (qsizetype i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i) corrupt[i] = '\xff';
    const QByteArray png = PngBytes(QuarterPicture(256, 192));
    const QByteArray tiff = MultiPageTiff({QuarterPicture(64, 48)});
    struct Case {
        QString path;
        QString reasonPart;  // empty: any reason
    };
    const Case cases[] = {
        {Write(u"truncated.jpg"_s, jpeg.left(jpeg.size() / 2)), u"Premature end"_s},
        {Write(u"corrupt.jpg"_s, corrupt), {}},
        {Write(u"text.jpg"_s, "not an image at all"), u"Not a JPEG file"_s},
        {Write(u"empty.jpg"_s, {}), {}},
        {Write(u"text.png"_s, "not an image at all"), {}},
        {Write(u"truncated.png"_s, png.left(png.size() / 2)), u"Premature end"_s},
        // libtiff's own words end up in the reason, never on the terminal.
        {Write(u"truncated.tif"_s, tiff.left(tiff.size() / 2)), u"Read error"_s},
        // libtiff names the file; Qt's reader calls every file "foo".
        {Write(u"cut short.tif"_s, tiff.left(20)), u"cut short.tif: Can not read TIFF directory"_s},
        {Write(u"huge.jpg"_s, WithDeclaredJpegSize(jpeg, 60000, 60000)), u"too large"_s},
        {Write(u"huge.bmp"_s, BmpDeclaringSize(16000, 16000)), u"too large"_s},
        {QDir(dir_.path()).filePath(u"missing.png"_s), {}},
        {QDir(dir_.path()).filePath(u"missing.jpg"_s), {}},
    };
    for (const Case& c : cases) {
        const base::Result<QSize> probe = ProbeImageSize(c.path);
        ASSERT_FALSE(probe.Ok()) << c.path.toStdString();
        const QString& reason = probe.Error().reason;
        EXPECT_EQ(probe.Error().item, c.path);
        EXPECT_FALSE(reason.isEmpty()) << c.path.toStdString();
        EXPECT_TRUE(reason.contains(c.reasonPart, Qt::CaseInsensitive))
            << c.path.toStdString() << ": " << reason.toStdString();
        EXPECT_FALSE(reason.contains(u"foo:"_s)) << reason.toStdString();
    }
}

// Every reader of image files (probing, decoding, thumbnails) opens only
// regular files: a named pipe is refused at once instead of waiting for a
// writer forever, a link to an endless device is not read without limit, and
// a file beyond the size limit is not read at all. A link to a real image is
// an image.
TEST_F(ImageProbeTest, OnlyRegularFilesAreReadAndNeverBeyondTheLimit) {
    const QString folder = dir_.path();
    const QByteArray jpeg = JpegBytes(QuarterPicture(40, 30));
    const QString photo = Write(u"photo.jpg"_s, jpeg);
    ASSERT_TRUE(MakeFifo(folder + u"/pipe.jpg"_s));
    ASSERT_TRUE(MakeFifo(folder + u"/pipe.png"_s));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, folder + u"/zero.jpg"_s));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, folder + u"/zero.png"_s));
    ASSERT_TRUE(QDir().mkpath(folder + u"/folder.png"_s));
    ASSERT_TRUE(QFile::link(photo, folder + u"/link.jpg"_s));
    // Sparse: larger than the limit without taking the space.
    QFile huge(folder + u"/huge.jpg"_s);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.write(jpeg) > 0 && huge.resize(decodelimits::kMaxFileBytes + 1));
    huge.close();

    const struct {
        const char* name;
        const char* reasonPart;  // nullptr: read as an image
    } cases[] = {
        {"pipe.jpg", "a named pipe"},
        {"pipe.png", "a named pipe"},
        {"zero.jpg", "a character device"},
        {"zero.png", "a character device"},
        {"folder.png", "a folder"},
        {"huge.jpg", "too large"},
        {"link.jpg", nullptr},
    };
    // The reason each reader gives; empty when it read an image.
    const auto reasonOf = [](const auto& result) {
        return result.Ok() ? QString() : result.Error().reason;
    };
    const std::pair<const char*, std::function<QString(const QString&)>> readers[] = {
        {"probe", [&](const QString& path) { return reasonOf(ProbeImageSize(path)); }},
        {"decode", [&](const QString& path) { return reasonOf(DecodeImageFile(path)); }},
        {"thumbnail",
         [&](const QString& path) { return reasonOf(MakeThumbnailPicture(path, 16)); }},
    };
    for (const auto& c : cases) {
        const QString path = folder + u'/' + QLatin1String(c.name);
        for (const auto& [reader, readFile] : readers) {
            // A named reference: clang 14 can't capture a structured binding.
            const auto& read = readFile;
            QString reason;
            EXPECT_TRUE(ReturnsWithoutHanging([&] { reason = read(path); },
                                              [&] { ReleaseFifoReaders(path); }))
                << reader << " of " << c.name << " hung";
            if (c.reasonPart) {
                EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart)))
                    << reader << " of " << c.name << ": " << reason.toStdString();
            } else {
                EXPECT_TRUE(reason.isEmpty()) << reader << " of " << c.name;
            }
        }
    }
}
