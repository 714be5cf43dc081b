#include "imaging/jpegcodec.h"

#include "imaging/imageprobe.h"
#include "support/imagefixtures.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

QImage ToImage(const RgbImage& rgb) {
    QImage image(rgb.width, rgb.height, QImage::Format_RGB888);
    for (int y = 0; y < rgb.height; ++y) std::memcpy(image.scanLine(y), rgb.Row(y), rgb.width * 3);
    return image;
}

// The JPEG without its JFIF segment: JFIF implies YCbCr, which would keep
// libjpeg from reading an Adobe segment's colour transform at all.
QByteArray WithoutJfif(const QByteArray& jpeg) {
    if (jpeg.size() < 6 || uchar(jpeg[2]) != 0xFF || uchar(jpeg[3]) != 0xE0) return jpeg;
    const int length = (uchar(jpeg[4]) << 8) | uchar(jpeg[5]);
    return jpeg.left(2) + jpeg.mid(4 + length);
}

QByteArray AdobeSegment(int transform) {
    QByteArray payload("Adobe\0\x64\0\0\0\0", 11);  // version 100, no flags
    return payload.append(char(transform));
}

}  // namespace

struct CmykCase {
    const char* name;
    CmykKind kind;
};

class CmykJpeg : public ::testing::TestWithParam<CmykCase> {};

// Print and scanner files hold four inks; each decodes to the colours it
// shows, whether the inks are stored inverted (Adobe's marker) or not.
TEST_P(CmykJpeg, DecodesWithTheRightColours) {
    const QImage picture = QuarterPicture(64, 48);
    const QByteArray jpeg = CmykJpegBytes(picture, GetParam().kind);
    JpegReader reader(jpeg);
    const base::Result<void> header = reader.ReadHeader();
    ASSERT_TRUE(header.Ok()) << header.Error().reason.toStdString();
    EXPECT_EQ(reader.Width(), 64);
    RgbImage decoded;
    ASSERT_NO_THROW(decoded = reader.Decode());
    const QImage image = ToImage(decoded);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QColor got = QuarterColor(image, column, row);
            const QColor want = QuarterColor(picture, column, row);
            EXPECT_TRUE(Near(got, want))
                << "quarter " << column << "," << row << ": " << got.name().toStdString() << " for "
                << want.name().toStdString();
        }
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(u"print.jpg"_s);
    ASSERT_TRUE(WriteBytes(path, jpeg));
    const base::Result<QSize> probe = ProbeImageSize(path);
    ASSERT_TRUE(probe.Ok()) << probe.Error().reason.toStdString();
    EXPECT_EQ(*probe, QSize(64, 48));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CmykJpeg,
                         ::testing::Values(CmykCase{"AdobeInvertedCmyk", CmykKind::AdobeCmyk},
                                           CmykCase{"PlainCmyk", CmykKind::PlainCmyk},
                                           CmykCase{"AdobeYcck", CmykKind::AdobeYcck}),
                         [](const auto& info) { return std::string(info.param.name); });

// libjpeg warns about harmless oddities and about corrupt data alike; only
// corrupt data refuses a picture, at adding (the probe) and at staging (the
// full decode).
TEST(JpegWarnings, OnlyCorruptDataRefusesAPicture) {
    const QImage picture = QuarterPicture(64, 48);
    const QByteArray jpeg = JpegBytes(picture);
    const QByteArray noise = JpegBytes(NoisePicture(64, 48));
    QByteArray badCodes = noise;
    for (qsizetype i = badCodes.size() / 2; i < badCodes.size() / 2 + 64; ++i) badCodes[i] = '\xff';
    const QByteArray extraneous = jpeg.left(jpeg.size() - 2) + "\x12\x34\x56" + jpeg.right(2);
    const struct {
        const char* name;
        QByteArray bytes;
        bool accepted;
        const char* reasonPart;
    } cases[] = {
        {"unknown JFIF revision",
         WithSegment(WithoutJfif(jpeg), 0xE0, QByteArray("JFIF\0\x02\x01\0\0\x01\0\x01\0\0", 14)),
         true, ""},
        {"bad ICC marker", WithSegment(jpeg, 0xE2, QByteArray("ICC_PROFILE\0\0\0junk", 19)), true,
         ""},
        {"unknown Adobe transform", WithSegment(WithoutJfif(jpeg), 0xEE, AdobeSegment(5)), true,
         ""},
        {"premature end", noise.left(noise.size() * 2 / 3), false, "Premature end"},
        {"bad entropy codes", badCodes, false, "Corrupt JPEG data"},
        {"extraneous bytes before a marker", extraneous, false, "extraneous bytes"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(u"case.jpg"_s);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        const base::Result<QSize> probe = ProbeImageSize(path);
        const QString reason = probe.Ok() ? QString() : probe.Error().reason;
        EXPECT_EQ(probe.Ok(), c.accepted) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart))) << reason.toStdString();

        JpegReader reader(c.bytes);
        ASSERT_TRUE(reader.ReadHeader().Ok());
        if (c.accepted) {
            RgbImage decoded;
            ASSERT_NO_THROW(decoded = reader.Decode());
            EXPECT_TRUE(Near(QuarterColor(ToImage(decoded), 0, 0), Qt::red));
        } else {
            EXPECT_THROW(reader.Decode(), JpegError);
        }
    }
}

// A stop request ends a decode at the next question, whether the file is
// read row by row (baseline) or absorbed scan by scan first (progressive).
TEST(JpegStop, DecodingEndsWhenAStopIsRequested) {
    for (const bool progressive : {false, true}) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        ASSERT_TRUE(writer.write(NoisePicture(640, 480)));

        int asked = 0;
        JpegReader reader(jpeg, [&asked] { return ++asked >= 3; });
        ASSERT_TRUE(reader.ReadHeader().Ok());
        try {
            reader.Decode(8);
            ADD_FAILURE() << "decoded to the end, progressive " << progressive;
        } catch (const JpegError& error) {
            EXPECT_STREQ(error.what(), "Decoding was stopped");
        }
        EXPECT_EQ(asked, 3) << "progressive " << progressive;

        JpegReader unstopped(jpeg, [] { return false; });
        ASSERT_TRUE(unstopped.ReadHeader().Ok());
        EXPECT_EQ(unstopped.Decode(8).width, 80) << "progressive " << progressive;
    }
}
