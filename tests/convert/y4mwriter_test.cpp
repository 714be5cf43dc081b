#include "convert/y4mwriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/mediaprobe.h"

namespace {

// What the writer makes is read by the real ffmpeg as the frames it holds.
TEST(Y4mWriterTest, FfmpegReadsTheFramesAtTheirSizeAndRate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frames.y4m"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    Y4mWriter writer(
        [&](const char* data, std::size_t size) {
            return file.write(data, qint64(size)) == qint64(size);
        },
        25);
    // An odd size, as a GIF may have: the colour planes round up.
    YuvFrame frame(65, 47);
    for (int k = 0; k < 7; ++k) {
        std::fill(frame.bytes.begin(), frame.bytes.end(), std::uint8_t(40 + 20 * k));
        ASSERT_TRUE(writer.Write(frame));
    }
    file.close();
    EXPECT_EQ(writer.Frames(), 7);

    const testsupport::MediaInfo info = testsupport::ProbeMedia(path, true);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.width, 65);
    EXPECT_EQ(info.height, 47);
    EXPECT_EQ(info.frameCount, 7);
    EXPECT_DOUBLE_EQ(info.frameRate, 25.0);
    EXPECT_EQ(info.pixelFormat, QStringLiteral("yuv420p"));
}

TEST(Y4mWriterTest, StopsWhenTheSinkRefuses) {
    int calls = 0;
    Y4mWriter writer([&](const char*, std::size_t) { return ++calls < 2; }, 25);
    const YuvFrame frame(16, 16);
    EXPECT_FALSE(writer.Write(frame));
    EXPECT_EQ(writer.Frames(), 0);
}

}  // namespace
