#include "show/showrenderer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>

#include "show/showdurations.h"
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
        std::vector<ShowEntry> entries;
        for (const QString& path : paths) entries.push_back({path});
        return RenderShow(entries, settings, hooks);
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

// The frames of a show, in order, as a conversion gets them.
std::vector<std::vector<std::uint8_t>> OrderedFrames(const std::vector<ShowEntry>& entries,
                                                     const ShowSettings& settings,
                                                     QStringList* failures) {
    std::vector<std::vector<std::uint8_t>> frames;
    ShowHooks hooks;
    hooks.writeFrame = [&](const YuvFrame& frame) {
        frames.push_back(frame.bytes);
        return true;
    };
    hooks.onFailure = [&](const QString& text) { *failures << text; };
    RenderShow(entries, settings, hooks);
    return frames;
}

struct RandomAccessCase {
    const char* name;
    Transition transition;
    Motion motion;
    std::vector<int> ownMs;           // one per picture; 0: the show's duration
    std::optional<qint64> trackMs;    // fitted to a track of this length
    bool withBrokenAndOther = false;  // a broken picture and a file of no picture among them
};

class RandomAccess : public ::testing::TestWithParam<RandomAccessCase> {
protected:
    static constexpr FrameSize kSmall{96, 54};

    // Noise, so that every position of a pan and every blend step shows.
    QString Noise(int number) {
        const QString path = dir.filePath(QStringLiteral("noise %1.jpg").arg(number));
        EXPECT_TRUE(testsupport::WriteBytes(path, testsupport::JpegBytes(testsupport::NoisePicture(
                                                      192, 108, quint32(number + 1)))));
        return path;
    }

    std::vector<ShowEntry> Entries(const RandomAccessCase& c) {
        std::vector<ShowEntry> entries;
        for (std::size_t i = 0; i < c.ownMs.size(); ++i) {
            entries.push_back({Noise(int(i)), c.ownMs[i]});
            if (c.withBrokenAndOther && i == 0) {
                const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
                EXPECT_TRUE(testsupport::WriteBytes(broken, "no picture at all"));
                const QString notes = dir.filePath(QStringLiteral("notes.txt"));
                EXPECT_TRUE(testsupport::WriteBytes(notes, "a file of no picture"));
                entries.push_back({broken});
                entries.push_back({notes});
            }
        }
        if (c.trackMs) {
            const base::Result<FittedShow> fitted = FitToTrack(entries, *c.trackMs);
            EXPECT_TRUE(fitted);
            for (std::size_t i = 0; i < entries.size(); ++i)
                entries[i].durationMs = fitted->durationsMs[i];
        }
        return entries;
    }

    QTemporaryDir dir;
};

// The frame at a time is, byte for byte, the video's frame at that time:
// asked of a renderer of its own, and of one renderer asked for all of them,
// backwards and forwards; past the end there is none.
TEST_P(RandomAccess, FrameAtATimeIsTheVideosFrame) {
    const RandomAccessCase& c = GetParam();
    const std::vector<ShowEntry> entries = Entries(c);
    ShowSettings settings;
    settings.frame = kSmall;
    settings.options = {ImageFit::Fill, true};
    settings.transition = c.transition;
    settings.motion = c.motion;
    QStringList orderedFailures;
    const std::vector<std::vector<std::uint8_t>> video =
        OrderedFrames(entries, settings, &orderedFailures);
    ASSERT_FALSE(video.empty());
    EXPECT_EQ(orderedFailures.size(), c.withBrokenAndOther ? 1 : 0);

    int shortestMs = settings.durationMs;
    for (const ShowEntry& entry : entries)
        shortestMs = std::min(shortestMs, ShownDurationMs(entry, settings.durationMs));
    ShowTimeline timeline(settings.durationMs,
                          c.transition == Transition::None ? 0 : settings.transitionMs, 25,
                          shortestMs);
    timeline.Add(ShownDurationMs(entries[0], settings.durationMs));
    EXPECT_EQ(timeline.TransitionFrames() > 0, c.transition != Transition::None);
    const qint64 last = qint64(video.size()) - 1;
    const qint64 times[] = {0, timeline.TransitionStart(1) + timeline.TransitionFrames() / 2, last,
                            last + 1, 0};
    ShowCounts counts;
    ShowRenderer seeking(entries, settings, {.counts = &counts});
    EXPECT_EQ(seeking.FrameCount(), qint64(video.size()));
    for (const qint64 index : times) {
        const qint64 ms = index * 1000 / 25;
        QStringList failures;
        ShowHooks hooks;
        hooks.onFailure = [&](const QString& text) { failures << text; };
        ShowRenderer own(entries, settings, hooks);
        const YuvFrame* alone = own.FrameAt(ms);
        const YuvFrame* sought = seeking.FrameAt(ms);
        if (index > last) {
            EXPECT_EQ(alone, nullptr);
            EXPECT_EQ(sought, nullptr);
            continue;
        }
        ASSERT_NE(alone, nullptr) << index;
        ASSERT_NE(sought, nullptr) << index;
        EXPECT_TRUE(alone->bytes == video[std::size_t(index)]) << "frame " << index;
        EXPECT_TRUE(sought->bytes == video[std::size_t(index)]) << "frame " << index;
        // A picture left out is told once the show reaches it.
        EXPECT_EQ(failures, index < timeline.TransitionStart(1) ? QStringList() : orderedFailures)
            << index;
    }
    EXPECT_LE(counts.mostHeld, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Shows, RandomAccess,
    ::testing::Values(
        RandomAccessCase{"Cut", Transition::None, Motion::None, {0, 0, 0}, {}},
        RandomAccessCase{"Crossfade", Transition::Crossfade, Motion::None, {0, 0, 0}, {}},
        RandomAccessCase{
            "FadeThroughBlack", Transition::FadeThroughBlack, Motion::None, {0, 0}, {}},
        RandomAccessCase{"Slide", Transition::Slide, Motion::None, {0, 0}, {}},
        RandomAccessCase{"Wipe", Transition::Wipe, Motion::None, {0, 0}, {}},
        RandomAccessCase{"Motion", Transition::None, Motion::PanAndZoom, {0, 0, 0}, {}},
        RandomAccessCase{
            "OwnDurations", Transition::Crossfade, Motion::PanAndZoom, {1300, 0, 700, 0}, {}},
        RandomAccessCase{
            "FittedToATrack", Transition::Slide, Motion::PanAndZoom, {0, 1500, 0}, 3730},
        RandomAccessCase{"BrokenLeftOut",
                         Transition::Crossfade,
                         Motion::PanAndZoom,
                         {0, 0, 0},
                         std::nullopt,
                         true}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture whose data is damaged behind a good header looks like a picture
// until it is decoded; asked for a frame in its time, the renderer finds it,
// reports it and leaves it out, and from then on its frames are the video's.
TEST_F(ShowRendererTest, APictureFoundDamagedWhenDecodedMovesTheFramesAfterIt) {
    QByteArray damaged = testsupport::JpegBytes(testsupport::NoisePicture(320, 180, 7));
    damaged.truncate(damaged.size() / 2);
    const QString cut = dir.filePath(QStringLiteral("cut short.jpg"));
    ASSERT_TRUE(testsupport::WriteBytes(cut, damaged));
    const std::vector<ShowEntry> entries = {{Picture(0, 40)}, {cut}, {Picture(2, 200)}};
    const ShowSettings settings = Settings(Transition::Crossfade, Motion::None);
    QStringList orderedFailures;
    const auto video = OrderedFrames(entries, settings, &orderedFailures);
    ASSERT_EQ(qint64(video.size()), VideoFrameCount(2, kDurationMs));

    ShowHooks hooks;
    hooks.onFailure = [&](const QString& text) { failures << text; };
    ShowRenderer renderer(entries, settings, hooks);
    EXPECT_EQ(renderer.FrameCount(), VideoFrameCount(3, kDurationMs));
    const YuvFrame* frame = renderer.FrameAt(1500);  // in the damaged picture's time
    EXPECT_EQ(failures, orderedFailures);
    EXPECT_EQ(renderer.FrameCount(), qint64(video.size()));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->bytes == video[1500 * 25 / 1000]);
}
}  // namespace
