#include "convert/resizejpeg.h"

#include "imaging/jpegcodec.h"
#include "support/imagefixtures.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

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

// Grey inside, each edge a band of its own colour a twelfth of the picture
// deep: red on top, blue at the bottom, green on the left, yellow on the
// right.
QImage BandedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    QPainter painter(&picture);
    const int across = width / 12;
    const int down = height / 12;
    painter.fillRect(0, 0, width, down, Qt::red);
    painter.fillRect(0, height - down, width, down, Qt::blue);
    painter.fillRect(0, 0, across, height, Qt::green);
    painter.fillRect(width - across, 0, across, height, Qt::yellow);
    return picture;
}

// The exact area average of a grey picture over each pixel of a width x
// height grid laid on it.
std::vector<double> BoxAverage(const QImage& picture, int width, int height) {
    const double sx = double(picture.width()) / width;
    const double sy = double(picture.height()) / height;
    // How much of source cell i lies in [from, to).
    const auto overlap = [](int i, double from, double to) {
        return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
    };
    std::vector<double> grid(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int j = int(y * sy); j < std::min(picture.height(), int((y + 1) * sy) + 1); ++j) {
                const double wy = overlap(j, y * sy, (y + 1) * sy);
                for (int i = int(x * sx); i < std::min(picture.width(), int((x + 1) * sx) + 1);
                     ++i) {
                    sum += wy * overlap(i, x * sx, (x + 1) * sx) * qGray(picture.pixel(i, j));
                }
            }
            grid[std::size_t(y) * width + x] = sum / (sx * sy);
        }
    }
    return grid;
}

// The mean difference in grey level between a frame and a reference grid.
double MeanDifference(const QImage& frame, const std::vector<double>& reference) {
    double sum = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            sum +=
                std::abs(qGray(frame.pixel(x, y)) - reference[std::size_t(y) * frame.width() + x]);
        }
    }
    return sum / (double(frame.width()) * frame.height());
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
        for (const bool smooth : {false, true}) {
            const QString source =
                Write(u"o%1.jpg"_s.arg(orientation), WithExifOrientation(jpeg, orientation));
            // Qt's own reader, turning by EXIF, shows what upright looks like.
            QImageReader reader(source);
            reader.setAutoTransform(true);
            const QImage expected = reader.read();
            ASSERT_FALSE(expected.isNull());

            const QString frame = Path(u"f%1.jpg"_s.arg(orientation));
            ASSERT_TRUE(ResizeJpeg(source, frame, 95, expected.width(), expected.height(),
                                   {.smoothScaling = smooth}));
            const QImage staged(frame);
            ASSERT_EQ(staged.size(), expected.size()) << orientation;
            for (int column = 0; column < 2; ++column) {
                for (int row = 0; row < 2; ++row) {
                    EXPECT_TRUE(Near(QuarterColor(staged, column, row),
                                     QuarterColor(expected, column, row)))
                        << "orientation " << orientation << " smooth " << smooth << " quarter "
                        << column << "," << row;
                }
            }
        }
    }
}

// Every failure comes back as a value, never thrown: what is wrong with the
// picture names the source, a frame that can't be written names the frame,
// with the system's reason. Nothing is left at the frame's name.
TEST_F(ResizeJpegTest, FailuresNameTheSourceOrTheFrameThatCouldNotBeWritten) {
    const QByteArray jpeg = JpegBytes(QuarterPicture(64, 64));
    const QString good = Write(u"good.jpg"_s, jpeg);
    // Noise, so that the cut falls into the compressed pixels, not the header.
    const QByteArray noise = JpegBytes(NoisePicture(64, 64));
    const struct {
        const char* name;
        QString source;
        QString frame;
        int side;
        bool frameNamed;         // the frame could not be written
        const char* reasonPart;  // in the reason
    } cases[] = {
        {"missing", Path(u"missing.jpg"_s), Path(u"a.jpg"_s), 32, false, "No such file"},
        {"no JPEG", Write(u"text.jpg"_s, "no jpeg here"), Path(u"b.jpg"_s), 32, false,
         "Not a JPEG file"},
        {"unwritable", good, Path(u"no/such/folder/c.jpg"_s), 32, true, "No such file"},
        {"damage behind a header", Write(u"truncated.jpg"_s, noise.left(noise.size() * 2 / 3)),
         Path(u"d.jpg"_s), 32, false, "Premature end"},
        {"huge picture", Write(u"huge.jpg"_s, WithDeclaredJpegSize(jpeg, 65000, 65000)),
         Path(u"e.jpg"_s), 32, false, "too large"},
        {"huge frame", good, Path(u"f.jpg"_s), 65000, false, "beyond the decoding limits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Result<void> made{};
        EXPECT_NO_THROW(made = ResizeJpeg(c.source, c.frame, 95, c.side, c.side));
        ASSERT_FALSE(made.Ok());
        EXPECT_EQ(made.Error().item, c.frameNamed ? c.frame : c.source);
        EXPECT_TRUE(made.Error().reason.contains(QLatin1String(c.reasonPart)))
            << made.Error().reason.toStdString();
        EXPECT_FALSE(QFile::exists(c.frame));
    }
}

// Fit and Fill of portrait, landscape and square pictures into landscape and
// portrait frames, sampled and smooth. The crops of these shapes are all
// deeper than the edge bands, so Fill cuts a band off or leaves it whole.
struct FitCase {
    QSize picture;
    QSize frame;
    ImageFit fit;
    bool smooth;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.picture.width() << "x" << c.picture.height() << " into " << c.frame.width() << "x"
         << c.frame.height() << (c.fit == ImageFit::Fit ? " fit" : " fill")
         << (c.smooth ? " smooth" : " nearest");
}

class ResizeJpegFit : public ResizeJpegTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ResizeJpegFit, ShowsTheWholePictureOnBarsOrCoversTheFrame) {
    const FitCase& c = GetParam();
    const QString source =
        Write(u"banded.jpg"_s, JpegBytes(BandedPicture(c.picture.width(), c.picture.height())));
    ASSERT_TRUE(ResizeJpeg(source, Path(u"frame.jpg"_s), 95, c.frame.width(), c.frame.height(),
                           {c.fit, c.smooth}));
    const QImage frame(Path(u"frame.jpg"_s));
    ASSERT_EQ(frame.size(), c.frame);
    const Placement place = PlacePicture(c.picture.width(), c.picture.height(),
                                         {c.frame.width(), c.frame.height()}, c.fit);
    const PixelRect& t = place.target;
    const PixelRect& s = place.source;
    // The bands' depth in the frame.
    const int across = std::max(1, c.picture.width() / 12 * t.width / s.width);
    const int down = std::max(1, c.picture.height() / 12 * t.height / s.height);
    const int middleX = t.x + t.width / 2;
    const int middleY = t.y + t.height / 2;
    const auto at = [&](int x, int y) { return frame.pixelColor(x, y); };
    const QColor grey(128, 128, 128);

    if (c.fit == ImageFit::Fit) {
        // Every edge of the picture lies on the target's border, each band as
        // deep as the picture's scaled band, and black beyond.
        EXPECT_TRUE(Near(at(middleX, t.y + down / 2), Qt::red, 40));
        EXPECT_TRUE(Near(at(middleX, t.y + t.height - 1 - down / 2), Qt::blue, 40));
        EXPECT_TRUE(Near(at(t.x + across / 2, middleY), Qt::green, 40));
        EXPECT_TRUE(Near(at(t.x + t.width - 1 - across / 2, middleY), Qt::yellow, 40));
        EXPECT_TRUE(Near(at(middleX, t.y + down * 3 / 2 + 2), grey, 40));
        EXPECT_TRUE(Near(at(t.x + across * 3 / 2 + 2, middleY), grey, 40));
        const bool sideBars = t.width < c.frame.width();
        ASSERT_NE(sideBars, t.height < c.frame.height()) << "bars on one axis only";
        const QList<QPoint> black = sideBars ? QList<QPoint>{{0, middleY},
                                                             {t.x - 3, middleY},
                                                             {t.x / 2, 2},
                                                             {t.x + t.width + 2, middleY},
                                                             {c.frame.width() - 1, 0}}
                                             : QList<QPoint>{{middleX, 0},
                                                             {middleX, t.y - 3},
                                                             {2, t.y / 2},
                                                             {middleX, t.y + t.height + 2},
                                                             {0, c.frame.height() - 1}};
        for (const QPoint p : black)
            EXPECT_TRUE(Near(at(p.x(), p.y()), Qt::black)) << p.x() << "," << p.y();
    } else {
        // No black anywhere; the sides that were cut off show the inside,
        // the others their bands.
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                ASSERT_GT(std::max({at(x, y).red(), at(x, y).green(), at(x, y).blue()}), 90)
                    << x << "," << y;
            }
        }
        const bool sidesCut = s.width < c.picture.width();
        ASSERT_NE(sidesCut, s.height < c.picture.height()) << "cut on one axis only";
        EXPECT_TRUE(Near(at(middleX, 2), sidesCut ? Qt::red : grey, 40));
        EXPECT_TRUE(Near(at(middleX, c.frame.height() - 3), sidesCut ? Qt::blue : grey, 40));
        EXPECT_TRUE(Near(at(2, middleY), sidesCut ? grey : Qt::green, 40));
        EXPECT_TRUE(Near(at(c.frame.width() - 3, middleY), sidesCut ? grey : Qt::yellow, 40));
    }
}

std::vector<FitCase> FitCases() {
    std::vector<FitCase> cases;
    for (const QSize picture : {QSize(270, 360), QSize(360, 270), QSize(300, 300)}) {
        for (const QSize frame : {QSize(192, 108), QSize(108, 192)}) {
            for (const ImageFit fit : {ImageFit::Fit, ImageFit::Fill}) {
                for (const bool smooth : {false, true})
                    cases.push_back({picture, frame, fit, smooth});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ResizeJpegFit, ::testing::ValuesIn(FitCases()));

// One-pixel patterns in grey levels only (so the JPEG keeps them), scaled down
// by a whole factor (1/4: halved in the DCT, then averaged), by a fraction
// (resampled from the full decode) and by an odd one. Nearest-neighbour sampling turns
// them into moire or a flat colour; smooth scaling comes close to the exact
// area average of the picture's pixels. The DCT's halving is no perfect
// low-pass (libjpeg-turbo's reduced inverse DCT keeps some of the highest
// frequencies), so a pattern right at the edge of it keeps a little of its
// moire there: the ceilings below say how much.
TEST_F(ResizeJpegTest, SmoothScalingAveragesFineDetailThatSamplingAliases) {
    QImage checkerboard(400, 300, QImage::Format_RGB32);
    QImage stripes(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            checkerboard.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
            stripes.setPixel(x, y, x % 3 == 0 ? 0xffffffff : 0xff000000);
        }
    }
    const struct {
        const char* name;
        const QImage& picture;
        QSize size;
        double smoothCeiling;  // mean grey level difference from the exact average
    } cases[] = {
        {"checkerboard", checkerboard, {100, 75}, 2},
        {"checkerboard", checkerboard, {150, 100}, 10},
        {"checkerboard", checkerboard, {57, 43}, 2},
        {"stripes", stripes, {100, 75}, 2},
        {"stripes", stripes, {150, 100}, 32},
        {"stripes", stripes, {57, 43}, 16},
    };
    for (const auto& c : cases) {
        const QString source =
            Write(QString::fromLatin1(c.name) + u".jpg"_s, JpegBytes(c.picture, 100));
        const std::vector<double> reference =
            BoxAverage(c.picture, c.size.width(), c.size.height());
        ASSERT_TRUE(ResizeJpeg(source, Path(u"nearest.jpg"_s), 95, c.size.width(), c.size.height(),
                               {.smoothScaling = false}));
        ASSERT_TRUE(ResizeJpeg(source, Path(u"smooth.jpg"_s), 95, c.size.width(), c.size.height(),
                               {.smoothScaling = true}));
        const double nearest = MeanDifference(QImage(Path(u"nearest.jpg"_s)), reference);
        const double smooth = MeanDifference(QImage(Path(u"smooth.jpg"_s)), reference);
        EXPECT_LT(smooth, c.smoothCeiling)
            << c.name << " " << c.size.width() << "x" << c.size.height();
        EXPECT_GT(nearest, 80.0) << c.name << " " << c.size.width() << "x" << c.size.height();
    }
}

// Reductions far beyond what the scaler takes in bands of rows (more than
// 128 : 1 either way; a 16 x 4112 picture made 16 x 12 crashed it), from the
// colour planes and from the RGB rows (colour 4 x 2 times coarser, halved
// first): the frame still comes close to the exact area average. Each row
// (or column) along the long side is grey by a ramp with one-pixel stripes
// across it, so the frame shows where each target pixel took its average
// from.
TEST_F(ResizeJpegTest, SmoothScalingReducesFarBeyondTheScalersBands) {
    const struct {
        QSize picture;
        QSize frame;
        int lumaColumns, lumaRows;
    } cases[] = {
        {{16, 4112}, {16, 12}, 2, 2}, {{4112, 16}, {12, 16}, 2, 2}, {{16, 8000}, {16, 12}, 4, 2},
        {{8000, 16}, {12, 16}, 4, 2}, {{3000, 40}, {16, 12}, 2, 2}, {{16, 3000}, {16, 12}, 1, 1},
    };
    for (const auto& c : cases) {
        const bool tall = c.picture.height() > c.picture.width();
        const int length = tall ? c.picture.height() : c.picture.width();
        QImage picture(c.picture, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int along = tall ? y : x;
                const int grey = 30 + 160 * along / length + (along % 2) * 60;
                picture.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
        const QString source =
            Write(u"long.jpg"_s, YcbcrJpegBytes(picture, c.lumaColumns, c.lumaRows));
        ASSERT_TRUE(ResizeJpeg(source, Path(u"frame.jpg"_s), 95, c.frame.width(), c.frame.height(),
                               {ImageFit::Stretch, true}));
        const QImage frame(Path(u"frame.jpg"_s));
        ASSERT_EQ(frame.size(), c.frame);
        EXPECT_LT(MeanDifference(frame, BoxAverage(picture, c.frame.width(), c.frame.height())), 1)
            << c.picture.width() << "x" << c.picture.height() << " to " << c.frame.width() << "x"
            << c.frame.height() << " in " << c.lumaColumns << "x" << c.lumaRows;
    }
}

// ffmpeg's resize of a picture's full decode with the given swscale flags, as
// RGB.
QByteArray FfmpegResize(const QString& source, QSize size, const QString& flags) {
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-i"_s, source, u"-vf"_s,
                               u"scale=%1:%2:flags=%3+accurate_rnd+full_chroma_int+"
                               u"full_chroma_inp,format=rgb24"_s.arg(size.width())
                                   .arg(size.height())
                                   .arg(flags),
                               u"-f"_s, u"rawvideo"_s, u"-"_s});
    EXPECT_TRUE(ffmpeg.waitForFinished(60000));
    return ffmpeg.readAllStandardOutput();
}

double Psnr(const QByteArray& a, const QByteArray& b) {
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const double d = double(uchar(a[i])) - uchar(b[i]);
        sum += d * d;
    }
    return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

QByteArray RgbOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray rgb;
    for (int y = 0; y < image.height(); ++y)
        rgb.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
    return rgb;
}

// Pixel-level noise made about half as wide and a third as high (1080p from
// 4000 x 3000 in small), and a third as wide and a quarter as high (720p
// from 4000 x 3000: halved by exact 2 x 2 averages, the rest interpolated),
// also from odd sizes: against a Lanczos resize of the full decode, smooth
// frames score as well as swscale's area filter over the full decode,
// encoded as a frame is, to a fraction of a dB (scaling by half in the DCT
// and leaving only the last 4 % of the width to the area filter costs 0.6 dB
// here, more on photos), and far above nearest sampling.
TEST_F(ResizeJpegTest, SmoothScalingKeepsFineDetailLikeAreaOverTheFullDecode) {
    const struct {
        QSize picture;
        QSize frame;
    } cases[] = {
        {{2000, 1500}, {960, 540}},
        {{2000, 1500}, {640, 360}},
        {{1999, 1499}, {640, 360}},
    };
    for (const auto& c : cases) {
        const QString source = Write(
            u"noise.jpg"_s, JpegBytes(NoisePicture(c.picture.width(), c.picture.height()), 95));
        const QSize size = c.frame;
        const QByteArray lanczos = FfmpegResize(source, size, u"lanczos"_s);
        const QByteArray areaPixels = FfmpegResize(source, size, u"area"_s);
        ASSERT_EQ(areaPixels.size(), size.width() * size.height() * 3);
        const QByteArray areaFrame = EncodeJpeg(size.width(), size.height(), 95, [&](int y) {
            return reinterpret_cast<const unsigned char*>(areaPixels.constData()) +
                   qsizetype(y) * size.width() * 3;
        });
        const double area = Psnr(RgbOf(QImage::fromData(areaFrame)), lanczos);
        for (const bool smooth : {false, true}) {
            ASSERT_TRUE(ResizeJpeg(source, Path(u"frame.jpg"_s), 95, size.width(), size.height(),
                                   {.smoothScaling = smooth}));
            const double frame = Psnr(RgbOf(QImage(Path(u"frame.jpg"_s))), lanczos);
            const QString what =
                u"%1x%2 from %3x%4, area over the full decode: %5 dB"_s.arg(size.width())
                    .arg(size.height())
                    .arg(c.picture.width())
                    .arg(c.picture.height())
                    .arg(area);
            if (smooth)
                EXPECT_GT(frame, area - 0.25) << what.toStdString();
            else
                EXPECT_LT(frame, area - 6) << what.toStdString();
        }
    }
}

// Smooth scaling resamples YCbCr photos from their planes as decoded: every
// way of storing the colour planes (and progressive data) scores as well as
// swscale's area filter over ffmpeg's full decode; a layout the planes'
// resampler does not take (colour 4 x 2 times coarser) still gets there
// through the RGB rows.
TEST_F(ResizeJpegTest, SmoothScalingTakesEveryColourPlaneLayout) {
    const struct {
        int lumaColumns, lumaRows;
        bool progressive;
    } layouts[] = {{1, 1, false}, {2, 1, false}, {2, 2, false}, {1, 2, false},
                   {4, 1, false}, {4, 2, false}, {2, 2, true}};
    const QImage picture = NoisePicture(999, 749);
    const QSize size(640, 360);
    for (const auto& l : layouts) {
        const QString source = Write(
            u"layout.jpg"_s, YcbcrJpegBytes(picture, l.lumaColumns, l.lumaRows, l.progressive));
        const QByteArray lanczos = FfmpegResize(source, size, u"lanczos"_s);
        // ffmpeg's area resize, encoded as a frame is.
        const QByteArray areaPixels = FfmpegResize(source, size, u"area"_s);
        ASSERT_EQ(areaPixels.size(), size.width() * size.height() * 3);
        const QImage area =
            QImage::fromData(EncodeJpeg(size.width(), size.height(), 95, [&](int y) {
                return reinterpret_cast<const unsigned char*>(areaPixels.constData()) +
                       qsizetype(y) * size.width() * 3;
            }));
        ASSERT_TRUE(ResizeJpeg(source, Path(u"frame.jpg"_s), 95, size.width(), size.height(),
                               {.smoothScaling = true}));
        EXPECT_GT(Psnr(RgbOf(QImage(Path(u"frame.jpg"_s))), lanczos),
                  Psnr(RgbOf(area), lanczos) - 0.25)
            << l.lumaColumns << "x" << l.lumaRows << (l.progressive ? " progressive" : "");
    }
}

// Pictures of one pixel, or a line of them, in every fit, sampled and smooth:
// a frame of the asked size showing the picture where it lies (white, which
// the frame's subsampled colour keeps even in a one-pixel line).
TEST_F(ResizeJpegTest, HairlinePicturesStillMakeFrames) {
    const QSize shapes[] = {{1, 1}, {1, 300}, {300, 1}, {2000, 8}};
    for (const QSize shape : shapes) {
        QImage picture(shape, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QString source = Write(u"line.jpg"_s, JpegBytes(picture, 100));
        for (const ImageFit fit : {ImageFit::Stretch, ImageFit::Fit, ImageFit::Fill}) {
            for (const bool smooth : {false, true}) {
                ASSERT_TRUE(ResizeJpeg(source, Path(u"frame.jpg"_s), 95, 64, 48, {fit, smooth}));
                const QImage frame(Path(u"frame.jpg"_s));
                ASSERT_EQ(frame.size(), QSize(64, 48));
                const PixelRect t =
                    PlacePicture(shape.width(), shape.height(), {64, 48}, fit).target;
                EXPECT_TRUE(
                    Near(frame.pixelColor(t.x + t.width / 2, t.y + t.height / 2), Qt::white, 60))
                    << shape.width() << "x" << shape.height() << " fit " << int(fit) << " smooth "
                    << smooth;
            }
        }
    }
}
