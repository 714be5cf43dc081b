#include "show/panzoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr FrameSize kLandscape{1920, 1080};

struct Picture {
    const char* name;
    int width;
    int height;
    ImageFit fit;
};

// Every side of the view stays within the picture.
void ExpectInside(const ViewRect& v, const Picture& p) {
    EXPECT_GE(v.x, 0);
    EXPECT_GE(v.y, 0);
    EXPECT_LE(v.x + v.width, p.width + 1e-9);
    EXPECT_LE(v.y + v.height, p.height + 1e-9);
}

ViewRect At(const Picture& p, int position, double time) {
    return PanZoomView(p.width, p.height, PlacePicture(p.width, p.height, kLandscape, p.fit),
                       kLandscape, position, time);
}

class PanZoom : public ::testing::TestWithParam<Picture> {};

// At its ends the view is the source enlarged by the two zoom factors, at
// one end of its room and the other; even positions zoom in, odd ones out.
TEST_P(PanZoom, EndsAtTheTwoZoomsAndTheEndsOfItsRoom) {
    const Picture& p = GetParam();
    const Placement place = PlacePicture(p.width, p.height, kLandscape, p.fit);
    for (const int position : {0, 1, 2, 3}) {
        const ViewRect first = At(p, position, 0);
        const ViewRect last = At(p, position, 1);
        const double zoomFirst = position % 2 == 0 ? kLeastZoom : kMostZoom;
        const double zoomLast = position % 2 == 0 ? kMostZoom : kLeastZoom;
        EXPECT_DOUBLE_EQ(first.width, place.source.width / zoomFirst);
        EXPECT_DOUBLE_EQ(last.height, place.source.height / zoomLast);
        ExpectInside(first, p);
        ExpectInside(last, p);
        // Panning takes the view from one edge of the picture to the other.
        const bool vertical =
            qint64(p.width) * kLandscape.height < qint64(p.height) * kLandscape.width;
        const double firstStart = vertical ? first.y : first.x;
        const double lastEnd = vertical ? last.y + last.height : last.x + last.width;
        const double length = vertical ? p.height : p.width;
        if ((position / 2) % 2 == 0) {
            EXPECT_NEAR(lastEnd, length, 1e-9);  // forwards: ends at the far edge
        } else {
            EXPECT_NEAR(firstStart + (vertical ? first.height : first.width), length, 1e-9);
        }
    }
}

// Between its ends the size changes steadily and the pan, as seen on screen
// (the centre's step over the view's size), is the same every frame; every
// edge moves one way only, by steps that are not whole pixels; the same
// arguments always give the same view.
TEST_P(PanZoom, MovesMonotonicallyBySubPixelSteps) {
    const Picture& p = GetParam();
    constexpr int kFrames = 75;  // 3 s at 25 fps
    const bool vertical = qint64(p.width) * kLandscape.height < qint64(p.height) * kLandscape.width;
    for (const int position : {0, 1, 2, 3}) {
        ViewRect previous = At(p, position, 0);
        double firstPan = 0;
        double firstEdges[4] = {};
        bool fractional = false;
        for (int k = 1; k <= kFrames; ++k) {
            const ViewRect v = At(p, position, double(k) / kFrames);
            ExpectInside(v, p);
            const double along = vertical ? v.y + v.height / 2 - previous.y - previous.height / 2
                                          : v.x + v.width / 2 - previous.x - previous.width / 2;
            const double pan =
                along / (vertical ? v.height + previous.height : v.width + previous.width);
            const double edges[4] = {v.x - previous.x, v.y - previous.y,
                                     v.x + v.width - previous.x - previous.width,
                                     v.y + v.height - previous.y - previous.height};
            if (k == 1) {
                firstPan = pan;
                std::copy(std::begin(edges), std::end(edges), firstEdges);
            }
            EXPECT_NEAR(pan, firstPan, std::abs(firstPan) * 1e-3) << k;
            for (int e = 0; e < 4; ++e)
                EXPECT_GE(edges[e] * firstEdges[e], 0) << "edge " << e << " turned at " << k;
            EXPECT_EQ(v.width < previous.width, position % 2 == 0)
                << "zooming the wrong way at " << k;
            fractional |=
                std::abs(v.x - std::round(v.x)) > 0.01 || std::abs(v.y - std::round(v.y)) > 0.01;
            previous = v;
        }
        EXPECT_TRUE(fractional);
        const ViewRect again = At(p, position, 0.37);
        const ViewRect once = At(p, position, 0.37);
        EXPECT_EQ(again.x, once.x);
        EXPECT_EQ(again.y, once.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PanZoom,
                         ::testing::Values(Picture{"LandscapeFill", 4000, 3000, ImageFit::Fill},
                                           Picture{"PortraitFill", 3000, 4000, ImageFit::Fill},
                                           Picture{"PortraitFit", 3000, 4000, ImageFit::Fit},
                                           Picture{"FrameSized", 1920, 1080, ImageFit::Stretch},
                                           Picture{"Small", 640, 480, ImageFit::Stretch}),
                         [](const auto& info) { return std::string(info.param.name); });

// A portrait picture in a landscape frame pans up or down, a landscape one
// from side to side.
TEST(PanZoomDirection, FollowsThePicturesShape) {
    for (const ImageFit fit : {ImageFit::Fill, ImageFit::Fit, ImageFit::Stretch}) {
        const Picture portrait{"Portrait", 3000, 4000, fit};
        const ViewRect a = At(portrait, 0, 0);
        const ViewRect b = At(portrait, 0, 1);
        EXPECT_GT(std::abs(b.y + b.height / 2 - (a.y + a.height / 2)), 100) << int(fit);
        EXPECT_NEAR(b.x + b.width / 2, a.x + a.width / 2, 1e-9) << int(fit);

        const Picture landscape{"Landscape", 4000, 2000, fit};
        const ViewRect c = At(landscape, 0, 0);
        const ViewRect d = At(landscape, 0, 1);
        EXPECT_GT(std::abs(d.x + d.width / 2 - (c.x + c.width / 2)), 100) << int(fit);
        EXPECT_NEAR(d.y + d.height / 2, c.y + c.height / 2, 1e-9) << int(fit);
    }
}

}  // namespace
