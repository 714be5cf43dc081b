/*
 * Checks PlacePicture against a table of cases. Each case gives a picture size, a 16:9 or 9:16
 * frame, a fit mode and the expected source rectangle (the part of the picture used) and target
 * rectangle (where it lands in the frame). Stretch uses the whole picture and the whole frame. Fit
 * keeps the whole picture and centres a scaled target with bars. Fill covers the whole frame and
 * centres a cropped source.
 */
#include "show/frameplacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    int width;
    int height;
    FrameSize frame;
    ImageFit fit;
    Placement expected;
};

// GoogleTest finds this through argument-dependent lookup and prints the case name instead of the
// raw struct bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

// Small frames keep the rounding easy to follow. FitPortraitInLandscape scales 300x400 by 90/400,
// giving a width of 67.5 that rounds to 68 at x 46. FillPortraitInLandscape keeps 300*90/160 =
// 168.75 rows, which round to 169 near the middle of 400, at y 115. The hairline case scales 1
// column to 0.09, which still becomes 1 pixel, at x 79. FillKeepsAtLeastAPixel keeps 1.78 columns
// as 2, at x 499.
constexpr FrameSize kLandscape{160, 90};
constexpr FrameSize kPortrait{90, 160};

// Portrait 3:4, landscape 4:3 and square pictures into 16:9 and 9:16 frames.
const PlacementCase kCases[] = {
    {"StretchIgnoresTheAspect",
     300,
     400,
     kLandscape,
     ImageFit::Stretch,
     {{0, 0, 300, 400}, {0, 0, 160, 90}}},
    {"FitPortraitInLandscape",
     300,
     400,
     kLandscape,
     ImageFit::Fit,
     {{0, 0, 300, 400}, {46, 0, 68, 90}}},  // 67.5 rounds up
    {"FitLandscapeInLandscape",
     400,
     300,
     kLandscape,
     ImageFit::Fit,
     {{0, 0, 400, 300}, {20, 0, 120, 90}}},
    {"FitSquareInLandscape",
     100,
     100,
     kLandscape,
     ImageFit::Fit,
     {{0, 0, 100, 100}, {35, 0, 90, 90}}},
    {"FitPortraitInPortrait",
     300,
     400,
     kPortrait,
     ImageFit::Fit,
     {{0, 0, 300, 400}, {0, 20, 90, 120}}},
    {"FitLandscapeInPortrait",
     400,
     300,
     kPortrait,
     ImageFit::Fit,
     {{0, 0, 400, 300}, {0, 46, 90, 68}}},
    {"FitSquareInPortrait",
     100,
     100,
     kPortrait,
     ImageFit::Fit,
     {{0, 0, 100, 100}, {0, 35, 90, 90}}},
    {"FitSameAspectHasNoBars",
     320,
     180,
     kLandscape,
     ImageFit::Fit,
     {{0, 0, 320, 180}, {0, 0, 160, 90}}},
    {"FitKeepsAHairlineVisible",
     1,
     1000,
     kLandscape,
     ImageFit::Fit,
     {{0, 0, 1, 1000}, {79, 0, 1, 90}}},
    {"FillPortraitInLandscape",
     300,
     400,
     kLandscape,
     ImageFit::Fill,
     {{0, 115, 300, 169}, {0, 0, 160, 90}}},  // 168.75 rows kept
    {"FillLandscapeInLandscape",
     400,
     300,
     kLandscape,
     ImageFit::Fill,
     {{0, 37, 400, 225}, {0, 0, 160, 90}}},
    {"FillSquareInLandscape",
     100,
     100,
     kLandscape,
     ImageFit::Fill,
     {{0, 22, 100, 56}, {0, 0, 160, 90}}},
    {"FillPortraitInPortrait",
     300,
     400,
     kPortrait,
     ImageFit::Fill,
     {{37, 0, 225, 400}, {0, 0, 90, 160}}},
    {"FillLandscapeInPortrait",
     400,
     300,
     kPortrait,
     ImageFit::Fill,
     {{115, 0, 169, 300}, {0, 0, 90, 160}}},
    {"FillSquareInPortrait",
     100,
     100,
     kPortrait,
     ImageFit::Fill,
     {{22, 0, 56, 100}, {0, 0, 90, 160}}},
    {"FillSameAspectCropsNothing",
     320,
     180,
     kLandscape,
     ImageFit::Fill,
     {{0, 0, 320, 180}, {0, 0, 160, 90}}},
    {"FillKeepsAtLeastAPixel",
     1000,
     1,
     kLandscape,
     ImageFit::Fill,
     {{499, 0, 2, 1}, {0, 0, 160, 90}}},
};

class PlacementTable : public ::testing::TestWithParam<PlacementCase> {};

}  // namespace

TEST_P(PlacementTable, PlacesThePicture) {
    const PlacementCase& c = GetParam();
    const Placement got = PlacePicture(c.width, c.height, c.frame, c.fit);
    const auto text = [](const PixelRect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
               "x" + std::to_string(r.height);
    };
    // On failure the output shows both rectangles as "x,y widthxheight", which is easier to
    // compare with the table than the raw structs.
    EXPECT_EQ(got, c.expected) << "source " << text(got.source) << ", target " << text(got.target);
}

// Each test is named after its case, so the names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Fits, PlacementTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
