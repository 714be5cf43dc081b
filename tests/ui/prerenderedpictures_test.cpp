// The window's pictures as PNGs rendered at build time, what it shows when
// built without Qt SVG: compared here with what Qt SVG draws of the same
// pictures, and checked against the sizes the about box shows them in.
#include "ui/prerenderedpictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "ui/aboutbox.h"
#include "ui/svgpicture.h"

namespace {

using namespace Qt::StringLiterals;

// The mean difference of two images' channels, 0 to 255 (premultiplied, so
// colour under transparency does not count).
double MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const uchar*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const uchar*>(y.constScanLine(row));
        for (int i = 0; i < x.width() * 4; ++i) sum += std::abs(int(p[i]) - int(q[i]));
    }
    return sum / (double(x.width()) * x.height() * 4);
}

// Pixels that are not fully transparent.
int Visible(const QImage& image) {
    int visible = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column)
            visible += qAlpha(image.pixel(column, row)) > 0;
    return visible;
}

TEST(PrerenderedPicturesTest, EveryAboutBoxPictureIsRenderedAtItsSizeTwice) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AboutBox box(u"Imagoreel"_s, u"2.6"_s, folder.path());
    const auto labelSize = [&](const char* name) {
        const auto* label = box.findChild<QLabel*>(QLatin1StringView(name));
        return label ? label->size() : QSize();
    };
    const auto* info = box.findChild<QPushButton*>(u"BitBtn2"_s);
    ASSERT_NE(info, nullptr);
    const std::pair<QString, QSize> shown[] = {
        {u"logo"_s, labelSize("Image2")},
        {u"cat"_s, labelSize("ImageEgg")},
        {u"imagoreel"_s, labelSize("Image1")},
        {u"arrow"_s, info->iconSize()},
    };
    for (const auto& [name, size] : shown) {
        ASSERT_FALSE(size.isEmpty()) << name.toStdString();
        for (int scale : {1, 2}) {
            const QString png = u":/about/%1-%2x%3.png"_s.arg(name)
                                    .arg(size.width() * scale)
                                    .arg(size.height() * scale);
            EXPECT_TRUE(QFile::exists(png)) << png.toStdString();
        }
    }
}

struct Case {
    const char* picture;
    QSize size;
    qreal dpr;
    double tolerance;  // mean channel difference from Qt SVG's drawing
};

class PrerenderedPictureTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrerenderedPictureTest, LooksLikeQtSvgsDrawing) {
    const Case c = GetParam();
    const QString svg = QString::fromLatin1(c.picture);
    const QPixmap drawn = ui::RenderSvgPicture(svg, c.size, c.dpr);
    const QPixmap rendered = ui::prerendered::Picture(svg, c.size, c.dpr);
    ASSERT_EQ(rendered.size(), drawn.size());
    EXPECT_EQ(rendered.devicePixelRatio(), c.dpr);
    EXPECT_GT(Visible(rendered.toImage()), rendered.width() * rendered.height() / 20);
    EXPECT_LE(MeanDifference(rendered.toImage(), drawn.toImage()), c.tolerance);
}

// At scale 1 and 2 the very rendering is shown, as Qt SVG draws it; at other
// scales the closest larger one, scaled, a little softer than drawn.
INSTANTIATE_TEST_SUITE_P(AboutBox, PrerenderedPictureTest,
                         ::testing::Values(Case{":/about/logo.svg", {344, 105}, 1.0, 0.5},
                                           Case{":/about/logo.svg", {344, 105}, 2.0, 0.5},
                                           Case{":/about/logo.svg", {344, 105}, 1.5, 3.0},
                                           Case{":/about/cat.svg", {320, 214}, 1.0, 0.5},
                                           Case{":/about/cat.svg", {320, 214}, 2.0, 0.5},
                                           Case{":/about/arrow.svg", {16, 16}, 1.0, 0.5},
                                           Case{":/about/arrow.svg", {16, 16}, 1.25, 3.0},
                                           Case{":/about/imagoreel.svg", {32, 32}, 2.0, 0.5},
                                           // no rendering covers it: the largest, scaled up
                                           Case{":/about/arrow.svg", {40, 40}, 1.0, 6.0}));

TEST(PrerenderedIconTest, EveryBundledIconHasEachSizeTheWindowShows) {
    const QStringList icons = QDir(u":/icons"_s).entryList({u"*.svg"_s});
    ASSERT_EQ(icons.size(), 11);
    for (const QString& name : icons) {
        const QString svg = u":/icons/"_s + name;
        SCOPED_TRACE(svg.toStdString());
        const QIcon icon = ui::prerendered::Icon(svg);
        ASSERT_FALSE(icon.isNull());
        const QList<QSize> available = icon.availableSizes();
        // Menus and buttons (16), Convert (32), the tool bar (64), at scale 1 and 2.
        for (int side : {16, 32, 64, 128})
            EXPECT_TRUE(available.contains(QSize(side, side))) << side;
        for (int side : {16, 64}) {
            const QImage rendered = icon.pixmap(QSize(side, side)).toImage();
            ASSERT_EQ(rendered.size(), QSize(side, side));
            EXPECT_LE(MeanDifference(rendered, QIcon(svg).pixmap(QSize(side, side)).toImage()), 0.5)
                << side;
        }
    }
}

TEST(PrerenderedIconTest, ProgramIconHasTheSizesOfAWindowIcon) {
    const QList<QSize> available =
        ui::prerendered::Icon(u":/about/imagoreel.svg"_s).availableSizes();
    for (int side : {16, 24, 32, 48, 256})
        EXPECT_TRUE(available.contains(QSize(side, side))) << side;
}

TEST(PrerenderedIconTest, UnknownPicturesGiveNothing) {
    // "move" is a prefix of "move-up" and the others, not a picture of its own.
    for (const char* svg : {":/icons/move.svg", ":/icons/none.svg", ":/about/move-up.svg"})
        EXPECT_TRUE(ui::prerendered::Icon(QString::fromLatin1(svg)).isNull()) << svg;
    const QPixmap none = ui::prerendered::Picture(u":/about/none.svg"_s, QSize(20, 10), 2.0);
    EXPECT_EQ(none.size(), QSize(40, 20));
    EXPECT_EQ(Visible(none.toImage()), 0);
}

}  // namespace
