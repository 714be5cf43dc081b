#include "show/showdurations.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

std::vector<ShowEntry> ListWith(const std::vector<int>& ownDurations) {
    std::vector<ShowEntry> entries;
    for (int own : ownDurations) entries.push_back({QStringLiteral("image.jpg"), own});
    return entries;
}

TEST(ShownDurations, OwnDurationsOverTheShowsDuration) {
    const std::vector<ShowEntry> list = ListWith({0, 8000, 0});
    EXPECT_EQ(ShownDurations(list, 1500), (std::vector<int>{1500, 8000, 1500}));
    EXPECT_EQ(CommonDuration(ShownDurations(list, 1500)), std::nullopt);
    EXPECT_EQ(CommonDuration(ShownDurations(list, 8000)), 8000);
    EXPECT_EQ(CommonDuration({}), std::nullopt);
}

struct FitCase {
    const char* name;
    std::vector<int> own;
    qint64 trackMs;
    std::vector<int> expected;
    int shared;
};

class FitCases : public ::testing::TestWithParam<FitCase> {};

// The entries without their own duration share what is left of the track, the
// first ones a millisecond more where it doesn't divide: the show lasts the
// track exactly, and the own durations stay.
TEST_P(FitCases, ShowLastsTheTrack) {
    const FitCase& c = GetParam();
    const base::Result<FittedShow> fitted = FitToTrack(ListWith(c.own), c.trackMs);
    ASSERT_TRUE(fitted) << fitted.Error().message.toStdString();
    EXPECT_EQ(fitted->durationsMs, c.expected);
    EXPECT_EQ(fitted->sharedMs, c.shared);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, FitCases,
    ::testing::Values(FitCase{"Even", {0, 0, 0}, 9000, {3000, 3000, 3000}, 3000},
                      FitCase{"Remainder", {0, 0, 0}, 10001, {3334, 3334, 3333}, 3333},
                      FitCase{"OwnKept", {0, 8000, 0}, 12000, {2000, 8000, 2000}, 2000},
                      FitCase{"OneFrameEach", {0, 0}, 80, {40, 40}, 40},
                      FitCase{"AllOwn", {500, 700}, 60000, {500, 700}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A track too short for the others, or used up by the own durations, is
// refused in words that give the track's length.
TEST(FitToTrack, RefusesATrackThatLeavesTooLittle) {
    for (const auto& [own, trackMs] : std::vector<std::pair<std::vector<int>, qint64>>{
             {{0, 0}, 79}, {{5000, 0}, 5000}, {{5000, 0}, 3000}}) {
        const base::Result<FittedShow> fitted = FitToTrack(ListWith(own), trackMs);
        ASSERT_FALSE(fitted) << trackMs;
        EXPECT_TRUE(fitted.Error().message.startsWith(
            QStringLiteral("The audio track (%1 s) is too short").arg(trackMs / 1000.0)))
            << fitted.Error().message.toStdString();
    }
}

// A picture whose own time holds no frame is named; equal durations keep the
// messages of the show's one duration.
TEST(CheckShowLength, NamesThePictureThatGetsNoFrame) {
    EXPECT_TRUE(CheckShowLength({40, 8000, 20, 40}));  // 20 ms: the frame from 8.04 s
    const base::Result<void> refused = CheckShowLength({1000, 10, 10, 1000});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.Error().message.contains(QStringLiteral("image 2 of 4 stays 10 ms")))
        << refused.Error().message.toStdString();
    EXPECT_EQ(CheckShowLength({10, 10, 10}).Error().message,
              CheckVideoLength(3, 10).Error().message);
}

}  // namespace
