/*
 * Checks the frame size each resolution choice gives, and how that size is adjusted for the chosen
 * output format.
 */
#include "show/showchoices.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameSizeFor, FixedSizesAndTheLargestPictureForCustom) {
    const struct {
        Resolution resolution;
        FrameSize size;
    } cases[] = {{Resolution::Sd, {640, 480}},       {Resolution::Hd, {1280, 720}},
                 {Resolution::FullHd, {1920, 1080}}, {Resolution::Qhd, {2560, 1440}},
                 {Resolution::TwoK, {2048, 1080}},   {Resolution::FourK, {3840, 2160}},
                 {Resolution::Custom, {801, 599}}};
    // Each case passes the same 801x599 size as the second argument, so only Custom takes it; the
    // fixed resolutions give their own sizes whatever it is.
    for (const auto& c : cases) EXPECT_EQ(FrameSizeFor(c.resolution, {801, 599}), c.size);
}

// The video encoders take even sizes only; a GIF any size.
TEST(EncodableFrameSize, OddSidesGrowByOneExceptForGif) {
    EXPECT_EQ(EncodableFrameSize({801, 599}, VideoFormat::Mp4), (FrameSize{802, 600}));
    // Sides that are already even stay as they are.
    EXPECT_EQ(EncodableFrameSize({800, 600}, VideoFormat::Webm), (FrameSize{800, 600}));
    EXPECT_EQ(EncodableFrameSize({801, 599}, VideoFormat::Gif), (FrameSize{801, 599}));
}

}  // namespace
