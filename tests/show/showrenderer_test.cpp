#include "show/showrenderer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>

#include "show/showtimeline.h"
#include "support/imagefixtures.h"

namespace {

constexpr FrameSize kFrame{160, 90};
constexpr int kDurationMs = 1000;  // 25 frames, a transition of 12

class ShowRendererTest : public ::testing::Test {
protected:
    // A JPEG of one flat grey, so frames can be told apart by their luma.
    QString Picture(int number, int grey, int width = 320, int height = 180) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(grey, grey, grey));
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(number));
        EXPECT_TRUE(testsupport::WriteBytes(path, testsupport::JpegBytes(image)));
        return path;
    }

    ShowSettings Settings(Transition transition, Motion motion) const {
        ShowSettings s;
        s.frame = kFrame;
        s.durationMs = kDurationMs;
        s.transition = transition;
        s.motion = motion;
        return s;
    }

    // Renders and keeps every frame's mean luma, and whether it repeats the one before.
    ShowResult Render(const QStringList& paths, const ShowSettings& settings,
                      std::function<bool()> stop = {}) {
        ShowHooks hooks;
        hooks.counts = &counts;
        hooks.stopRequested = std::move(stop);
        hooks.onFailure = [&](const QString& text) { failures << text; };
        hooks.writeFrame = [&](const YuvFrame& frame) {
            EXPECT_EQ(frame.width, kFrame.width);
            EXPECT_EQ(frame.height, kFrame.height);
            const YuvPlane y = frame.Plane(0);
            qint64 sum = 0;
            for (int i = 0; i < y.width * y.height; ++i) sum += y.data[i];
            lumas.push_back(double(sum) / (y.width * y.height));
            repeats.push_back(!frame.bytes.empty() && frame.bytes == previous);
            previous = frame.bytes;
            ++written;
            return true;
        };
        return RenderShow(paths, settings, hooks);
    }

    QTemporaryDir dir;
    ShowCounts counts;
    QStringList failures;
    std::vector<double> lumas;
    std::vector<bool> repeats;
    std::vector<std::uint8_t> previous;
    // Frames taken, for a stop that both of the renderer's threads ask.
    std::atomic<qint64> written{0};
};

// However many pictures, each is decoded once and no more than two are held;
// the video has each picture's whole duration.
TEST_F(ShowRendererTest, DecodesEachPictureOnceAndHoldsAtMostTwo) {
    QStringList paths;
    for (int i = 0; i < 9; ++i) paths << Picture(i, 40 + 20 * i);
    for (const Motion motion : {Motion::None, Motion::PanAndZoom}) {
        counts.decoded = 0;
        counts.mostHeld = 0;
        lumas.clear();
        const ShowResult result = Render(paths, Settings(Transition::Crossfade, motion));
        EXPECT_EQ(result.pictures, 9);
        EXPECT_EQ(result.frames, VideoFrameCount(9, kDurationMs));
        EXPECT_EQ(qint64(lumas.size()), result.frames);
        EXPECT_EQ(counts.decoded, 9);
        EXPECT_LE(counts.mostHeld, 2);
        EXPECT_EQ(counts.held, 0);
    }
}

// Without motion a picture's frames between transitions are exact repeats;
// a crossfade between two greys passes through their mean; the first and last
// frames are the pictures themselves.
TEST_F(ShowRendererTest, HoldsRepeatAndTransitionsBlendBetweenThem) {
    const QStringList paths = {Picture(0, 40), Picture(1, 200)};
    const ShowResult result = Render(paths, Settings(Transition::Crossfade, Motion::None));
    ASSERT_EQ(result.frames, 50);
    const ShowTimeline timeline(kDurationMs, kDefaultTransitionMs, 25);
    const qint64 start = timeline.TransitionStart(1);
    const int n = timeline.TransitionFrames();
    for (qint64 f = 1; f < start; ++f) EXPECT_TRUE(repeats[f]) << f;
    for (qint64 f = start + n + 1; f < 50; ++f) EXPECT_TRUE(repeats[f]) << f;
    // The two greys in the video range.
    const double first = lumas.front();
    const double last = lumas.back();
    EXPECT_NEAR(first, 16 + 40 * 219 / 255.0, 2);
    EXPECT_NEAR(last, 16 + 200 * 219 / 255.0, 2);
    for (int k = 0; k < n; ++k) {
        const double expected = first + (last - first) * timeline.Progress(k);
        EXPECT_NEAR(lumas[start + k], expected, 1.0) << k;
    }
}

// A picture that can't be decoded is reported in its place and left out, a
// file of another kind left out silently: the video is as long as the
// pictures shown.
TEST_F(ShowRendererTest, LeavesOutAPictureThatFailsAndGoesOn) {
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(testsupport::WriteBytes(broken, "not a picture"));
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(testsupport::WriteBytes(notes, "no picture, and not meant to be one"));
    const QStringList paths = {Picture(0, 40), broken, notes, Picture(2, 200)};
    const ShowResult result = Render(paths, Settings(Transition::Wipe, Motion::PanAndZoom));
    EXPECT_EQ(result.pictures, 2);
    EXPECT_EQ(result.frames, VideoFrameCount(2, kDurationMs));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.front(), broken + QStringLiteral(" is NOT a valid JPEG file!"));
    EXPECT_EQ(counts.decoded, 2);
}

// Asked to stop in the middle of a transition, the renderer makes no further
// frame and lets both pictures go.
TEST_F(ShowRendererTest, StopsMidTransition) {
    const QStringList paths = {Picture(0, 40), Picture(1, 200), Picture(2, 120)};
    const ShowTimeline timeline(kDurationMs, kDefaultTransitionMs, 25);
    const qint64 stopAt = timeline.TransitionStart(1) + timeline.TransitionFrames() / 2;
    const ShowResult result = Render(paths, Settings(Transition::Slide, Motion::PanAndZoom),
                                     [&] { return written >= stopAt; });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.frames, stopAt);
    EXPECT_EQ(counts.held, 0);
    EXPECT_TRUE(failures.isEmpty());
}

// Pan and zoom moves the picture: no two frames in a row are the same.
TEST_F(ShowRendererTest, MovingPicturesNeverRepeat) {
    QImage image = testsupport::NoisePicture(480, 270, 3);
    const QString path = dir.filePath(QStringLiteral("noise.jpg"));
    ASSERT_TRUE(testsupport::WriteBytes(path, testsupport::JpegBytes(image)));
    const ShowResult result = Render({path}, Settings(Transition::None, Motion::PanAndZoom));
    EXPECT_EQ(result.frames, 25);
    for (std::size_t f = 1; f < repeats.size(); ++f) EXPECT_FALSE(repeats[f]) << f;
}

}  // namespace
