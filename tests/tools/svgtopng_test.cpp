// imagoreel-svgtopng (tools/svgtopng) as the build runs it: the size argument,
// square or WIDTHxHEIGHT, and what it does with what it cannot use.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

const QString kPicture = QStringLiteral(SOURCE_DIR "/src/ui/pictures/logo.svg");

struct ToolRun {
    int exitCode = -1;
    QImage image;
};

ToolRun SvgToPng(const QString& svg, const QString& size) {
    QTemporaryDir folder;
    const QString png = folder.filePath(u"out/picture.png"_s);
    QProcess tool;
    tool.start(QStringLiteral(SVGTOPNG), {svg, size, png});
    if (!tool.waitForFinished(60000)) return {};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QImage(png)};
}

TEST(SvgToPngTest, RendersAtTheSizeAsked) {
    const std::pair<const char*, QSize> cases[] = {
        {"48", {48, 48}}, {"344x105", {344, 105}}, {"1x4096", {1, 4096}}};
    for (const auto& [size, pixels] : cases) {
        const ToolRun run = SvgToPng(kPicture, QString::fromLatin1(size));
        EXPECT_EQ(run.exitCode, 0) << size;
        EXPECT_EQ(run.image.size(), pixels) << size;
    }
    // Stretched to fill, as the window shows it, not kept to its shape: the
    // logo's black background reaches both sides of a flatter picture.
    const QImage flat = SvgToPng(kPicture, u"344x20"_s).image;
    ASSERT_FALSE(flat.isNull());
    EXPECT_EQ(qAlpha(flat.pixel(0, 10)), 255);
    EXPECT_EQ(qAlpha(flat.pixel(343, 10)), 255);
}

TEST(SvgToPngTest, RefusesSizesItCannotUse) {
    for (const char* size : {"0", "-16", "4097", "16x0", "16x", "x16", "16x16x16", "big"}) {
        const ToolRun run = SvgToPng(kPicture, QString::fromLatin1(size));
        EXPECT_EQ(run.exitCode, 2) << size;
        EXPECT_TRUE(run.image.isNull()) << size;
    }
    EXPECT_EQ(SvgToPng(kPicture + u".missing"_s, u"16"_s).exitCode, 1);
}

}  // namespace
