#include "show/showtimeline.h"

#include <gtest/gtest.h>

namespace {

struct TimelineCase {
    int durationMs;
    int transitionMs;
    int expectedFrames;  // of each transition
};

void PrintTo(const TimelineCase& c, std::ostream* out) {
    *out << c.durationMs << " ms, transition " << c.transitionMs << " ms";
}

class ShowTimelineTest : public ::testing::TestWithParam<TimelineCase> {};

// The pictures keep the frames they have without transitions, so the video
// lasts exactly as long; transitions stay inside the show and never overlap.
TEST_P(ShowTimelineTest, KeepsTheVideosLengthAndPutsTransitionsBetweenPictures) {
    const TimelineCase& c = GetParam();
    const ShowTimeline timeline(c.durationMs, c.transitionMs, kVideoFramesPerSecond);
    EXPECT_EQ(timeline.TransitionFrames(), c.expectedFrames);
    for (const qint64 pictures : {1, 2, 7, 500}) {
        EXPECT_EQ(timeline.Start(pictures), VideoFrameCount(pictures, c.durationMs));
        for (qint64 i = 1; i < pictures; ++i) {
            // A transition ends before the next one starts.
            EXPECT_LE(timeline.TransitionStart(i) + timeline.TransitionFrames(),
                      timeline.TransitionStart(i + 1));
            EXPECT_GE(timeline.TransitionStart(i), timeline.Start(i - 1));
            // A picture's motion runs over every frame it is seen on, in
            // equal steps, within its ends.
            const qint64 first = timeline.TransitionStart(i);
            const qint64 last = timeline.TransitionStart(i + 1) + timeline.TransitionFrames() - 1;
            EXPECT_GT(timeline.MotionTime(i, first), 0.0);
            EXPECT_LT(timeline.MotionTime(i, last), 1.0);
            EXPECT_NEAR(timeline.MotionTime(i, first) + timeline.MotionTime(i, last), 1.0, 1e-9);
        }
    }
    for (int k = 0; k < timeline.TransitionFrames(); ++k) {
        EXPECT_GT(timeline.Progress(k), 0.0);
        EXPECT_LT(timeline.Progress(k), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Durations, ShowTimelineTest,
                         ::testing::Values(TimelineCase{3000, 500, 13},  // 12.5 rounds up
                                           TimelineCase{1000, 500, 12},  // half of 25 frames
                                           TimelineCase{1000, 400, 10}, TimelineCase{333, 500, 4},
                                           TimelineCase{40, 500, 0},  // one frame: a cut
                                           TimelineCase{3000, 0, 0}));

// Pictures with durations of their own: each starts where the time before it
// ends, rounded once, so the show lasts the sum to the frame however the
// durations fall between frames; pictures not added stay the show's duration;
// the transition is cut to half the shortest picture.
TEST(ShowTimeline, OwnDurationsAddUpToTheFrame) {
    const std::vector<int> durations = {1230, 10, 3, 2999, 41, 777};
    ShowTimeline timeline(1000, 2000, kVideoFramesPerSecond, 41);
    EXPECT_EQ(timeline.TransitionFrames(), 0);  // 41 ms holds one frame: cuts only
    qint64 sum = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        timeline.Add(durations[i]);
        sum += durations[i];
        EXPECT_EQ(timeline.Start(qint64(i) + 1), VideoFrameCountForLength(sum)) << i;
    }
    EXPECT_EQ(timeline.Start(qint64(durations.size()) + 2), VideoFrameCountForLength(sum + 2000));

    const ShowTimeline capped(8000, 2000, kVideoFramesPerSecond, 1000);
    EXPECT_EQ(capped.TransitionFrames(), 12);  // half of the shortest picture's 25 frames
}

// Images x duration at 25 frames per second, half a frame rounded up as
// ffmpeg's fps filter does; less than half a frame is no frame at all.
TEST(VideoFrameCount, ImagesTimesDurationToTheNearestFrame) {
    const struct {
        qint64 images;
        int durationMs;
        qint64 frames;
    } cases[] = {
        {5, 1000, 125}, {3, 500, 38}, {3, 333, 25},
        {1, 40, 1},     {1, 20, 1},   {1, 19, 0},
        {1, 5, 0},      {4, 5, 1},    {100000, 999999999, qint64(100000) * 999999999 / 40}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoFrameCount(c.images, c.durationMs), c.frames)
            << c.images << " x " << c.durationMs;
}

}  // namespace
