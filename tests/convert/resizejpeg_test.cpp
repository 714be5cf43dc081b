#include "convert/resizejpeg.h"

#include "imagelist/jpegcodec.h"
#include "support/imagefixtures.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

// The sampling factors of the components in a JPEG's start-of-frame segment,
// and whether that segment is the baseline one (SOF0).
struct FrameHeader {
    bool baseline = false;
    QList<int> sampling;
};

FrameHeader ReadFrameHeader(const QByteArray& jpeg) {
    FrameHeader header;
    qsizetype at = 2;
    while (at + 4 < jpeg.size()) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        const int length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) |
                           static_cast<unsigned char>(jpeg[at + 3]);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            header.baseline = marker == 0xC0;
            const int components = static_cast<unsigned char>(jpeg[at + 9]);
            for (int c = 0; c < components; ++c) {
                header.sampling.append(static_cast<unsigned char>(jpeg[at + 11 + 3 * c]));
            }
            return header;
        }
        at += 2 + length;
    }
    return header;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ResizeJpegTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) {
        EXPECT_TRUE(WriteBytes(Path(name), bytes));
        return Path(name);
    }
    QTemporaryDir dir_;
};

TEST_F(ResizeJpegTest, StretchesOverTheWholeFrameAsBaseline420) {
    const QString source = Write(u"small.jpg"_s, JpegBytes(QuarterPicture(100, 100)));
    ASSERT_TRUE(ResizeJpeg(source, Path(u"frame.jpg"_s), 95, 192, 108));

    const QByteArray frame = ReadAll(Path(u"frame.jpg"_s));
    const FrameHeader header = ReadFrameHeader(frame);
    EXPECT_TRUE(header.baseline);
    EXPECT_EQ(header.sampling, (QList<int>{0x22, 0x11, 0x11}));
    const QImage image = QImage::fromData(frame);
    ASSERT_EQ(image.size(), QSize(192, 108));
    // Stretched, no bars: the quarters fill the frame's quarters.
    EXPECT_TRUE(Near(QuarterColor(image, 0, 0), Qt::red));
    EXPECT_TRUE(Near(QuarterColor(image, 1, 0), Qt::green));
    EXPECT_TRUE(Near(QuarterColor(image, 0, 1), Qt::blue));
    EXPECT_TRUE(Near(QuarterColor(image, 1, 1), Qt::yellow));
    EXPECT_TRUE(Near(image.pixelColor(0, 0), Qt::red));
    EXPECT_TRUE(Near(image.pixelColor(191, 107), Qt::yellow));
}

TEST_F(ResizeJpegTest, SamplesTheNearestPixelWithoutSmoothing) {
    // One-pixel black and white columns; any averaging would give grey.
    QImage stripes(8, 8, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) stripes.setPixel(x, y, x % 2 ? 0xffffffff : 0xff000000);
    }
    const QString source = Write(u"stripes.png.jpg"_s, JpegBytes(stripes, 100));
    ASSERT_TRUE(ResizeJpeg(source, Path(u"wide.jpg"_s), 100, 64, 8));
    const QImage wide(Path(u"wide.jpg"_s));
    ASSERT_EQ(wide.size(), QSize(64, 8));
    // Each source column is repeated 8 times: columns 8..15 are white.
    EXPECT_GT(qGray(wide.pixel(12, 4)), 200);
    EXPECT_LT(qGray(wide.pixel(4, 4)), 55);
}

TEST_F(ResizeJpegTest, ShowsEveryExifOrientationUpright) {
    const QByteArray jpeg = JpegBytes(QuarterPicture(64, 48));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString source =
            Write(u"o%1.jpg"_s.arg(orientation), WithExifOrientation(jpeg, orientation));
        // Qt's own reader, turning by EXIF, shows what upright looks like.
        QImageReader reader(source);
        reader.setAutoTransform(true);
        const QImage expected = reader.read();
        ASSERT_FALSE(expected.isNull());

        const QString frame = Path(u"f%1.jpg"_s.arg(orientation));
        ASSERT_TRUE(ResizeJpeg(source, frame, 95, expected.width(), expected.height()));
        const QImage staged(frame);
        ASSERT_EQ(staged.size(), expected.size()) << orientation;
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < 2; ++row) {
                EXPECT_TRUE(
                    Near(QuarterColor(staged, column, row), QuarterColor(expected, column, row)))
                    << "orientation " << orientation << " quarter " << column << "," << row;
            }
        }
    }
}

TEST_F(ResizeJpegTest, FalseForWhatIsNoJpegThrowsForDamageBehindAHeader) {
    const QByteArray jpeg = JpegBytes(QuarterPicture(64, 64));
    const QString good = Write(u"good.jpg"_s, jpeg);
    EXPECT_FALSE(ResizeJpeg(Path(u"missing.jpg"_s), Path(u"a.jpg"_s), 95, 32, 32));
    EXPECT_FALSE(ResizeJpeg(Write(u"text.jpg"_s, "no jpeg here"), Path(u"b.jpg"_s), 95, 32, 32));
    EXPECT_FALSE(ResizeJpeg(good, Path(u"no/such/folder/c.jpg"_s), 95, 32, 32));
    EXPECT_FALSE(QFile::exists(Path(u"a.jpg"_s)));
    EXPECT_FALSE(QFile::exists(Path(u"b.jpg"_s)));

    // Noise, so that the cut falls into the compressed pixels, not the header.
    const QByteArray noise = JpegBytes(NoisePicture(64, 64));
    const QString truncated = Write(u"truncated.jpg"_s, noise.left(noise.size() * 2 / 3));
    EXPECT_THROW(ResizeJpeg(truncated, Path(u"d.jpg"_s), 95, 32, 32), JpegError);
    const QString huge = Write(u"huge.jpg"_s, WithDeclaredJpegSize(jpeg, 65000, 65000));
    EXPECT_THROW(ResizeJpeg(huge, Path(u"e.jpg"_s), 95, 32, 32), JpegError);
    EXPECT_THROW(ResizeJpeg(good, Path(u"f.jpg"_s), 95, 65000, 65000), JpegError);
    EXPECT_FALSE(QFile::exists(Path(u"d.jpg"_s)));
}
