#include "show/transitionblend.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 8;

// A frame whose luma rises along each row from `base` and whose colour
// planes hold one value each; every column differs from its neighbours, so
// a move shows in the samples.
YuvFrame Ramp(int base, int u, int v) {
    YuvFrame frame(kWidth, kHeight);
    const YuvPlane y = frame.Plane(0);
    for (int row = 0; row < y.height; ++row)
        for (int x = 0; x < y.width; ++x) y.Row(row)[x] = std::uint8_t(base + 2 * x);
    const YuvPlane cu = frame.Plane(1);
    const YuvPlane cv = frame.Plane(2);
    std::fill(cu.data, cu.data + cu.width * cu.height, std::uint8_t(u));
    std::fill(cv.data, cv.data + cv.width * cv.height, std::uint8_t(v));
    return frame;
}

const YuvFrame& From() {
    static const YuvFrame frame = Ramp(30, 90, 200);
    return frame;
}
const YuvFrame& To() {
    static const YuvFrame frame = Ramp(140, 170, 60);
    return frame;
}

int Luma(const YuvFrame& f, int x) {
    return f.Plane(0).Row(kHeight / 2)[x];
}

// The checks that hold for a frame of a transition at a given point.
enum class Expect { From, To, MeanOfBoth, Black, MovedLeft, UncoveredUpTo };

struct BlendCase {
    const char* name;
    Transition kind;
    double progress;
    Expect expect;
};

void PrintTo(const BlendCase& c, std::ostream* out) {
    *out << c.name;
}

class TransitionBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(TransitionBlend, MakesTheExpectedFrame) {
    const BlendCase& c = GetParam();
    YuvFrame out(kWidth, kHeight);
    BlendTransition(c.kind, From(), To(), c.progress, out);
    const double shift = c.progress * kWidth;  // luma samples
    switch (c.expect) {
        case Expect::From:
            EXPECT_EQ(out.bytes, From().bytes);
            break;
        case Expect::To:
            EXPECT_EQ(out.bytes, To().bytes);
            break;
        case Expect::MeanOfBoth:
            for (std::size_t i = 0; i < out.bytes.size(); ++i)
                ASSERT_LE(std::abs(2 * out.bytes[i] - From().bytes[i] - To().bytes[i]), 2) << i;
            break;
        case Expect::Black:
            for (int p = 0; p < YuvFrame::kPlanes; ++p) {
                const YuvPlane plane = out.Plane(p);
                for (int i = 0; i < plane.width * plane.height; ++i)
                    ASSERT_EQ(plane.data[i], plane.black) << "plane " << p;
            }
            break;
        case Expect::MovedLeft:
            // Sample x shows what was at x + shift: from while that lies in
            // it, then to; the ramps interpolate exactly between samples.
            for (int x = 0; x < kWidth - 1; ++x) {
                const double at = x + shift;
                const double expected = at <= kWidth - 1 ? 30 + 2 * at
                                        : at >= kWidth   ? 140 + 2 * (at - kWidth)
                                                         : -1;
                if (expected >= 0) {
                    EXPECT_NEAR(Luma(out, x), expected, 0.6) << "x " << x;
                }
            }
            break;
        case Expect::UncoveredUpTo:
            for (int x = 0; x < kWidth; ++x) {
                if (x + 1 <= shift) {
                    EXPECT_EQ(Luma(out, x), Luma(To(), x)) << "x " << x;
                }
                if (x >= shift) {
                    EXPECT_EQ(Luma(out, x), Luma(From(), x)) << "x " << x;
                }
            }
            break;
    }
}

const BlendCase kCases[] = {
    {"CrossfadeStartsWithTheFirst", Transition::Crossfade, 0.0, Expect::From},
    {"CrossfadeMiddleIsTheMean", Transition::Crossfade, 0.5, Expect::MeanOfBoth},
    {"CrossfadeEndsWithTheSecond", Transition::Crossfade, 1.0, Expect::To},
    {"FadeStartsWithTheFirst", Transition::FadeThroughBlack, 0.0, Expect::From},
    {"FadeIsBlackAtTheCentre", Transition::FadeThroughBlack, 0.5, Expect::Black},
    {"FadeEndsWithTheSecond", Transition::FadeThroughBlack, 1.0, Expect::To},
    {"SlideStartsWithTheFirst", Transition::Slide, 0.0, Expect::From},
    {"SlideByAWholeSample", Transition::Slide, 0.25, Expect::MovedLeft},
    {"SlideByPartOfASample", Transition::Slide, 0.3131, Expect::MovedLeft},
    {"SlideEndsWithTheSecond", Transition::Slide, 1.0, Expect::To},
    {"WipeStartsWithTheFirst", Transition::Wipe, 0.0, Expect::From},
    {"WipeUncoversUpToTheEdge", Transition::Wipe, 0.5, Expect::UncoveredUpTo},
    {"WipeEdgeWithinASample", Transition::Wipe, 0.6789, Expect::UncoveredUpTo},
    {"WipeEndsWithTheSecond", Transition::Wipe, 1.0, Expect::To},
};

INSTANTIATE_TEST_SUITE_P(Points, TransitionBlend, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Over a transition of n frames the boundary moves by width / n each frame,
// for slide and wipe alike, and never backwards.
TEST(TransitionBlendMotion, SlideAndWipeMoveTheBoundaryByEqualSteps) {
    constexpr int kFrames = 8;
    for (const Transition kind : {Transition::Slide, Transition::Wipe}) {
        double previous = -1;
        for (int k = 0; k <= kFrames; ++k) {
            YuvFrame out(kWidth, kHeight);
            BlendTransition(kind, From(), To(), double(k) / kFrames, out);
            // The boundary: for a wipe the first sample (from the left) that
            // is not the second picture's, for a slide where the ramp jumps
            // from the first picture's end to the second's start.
            double boundary = kWidth;
            for (int x = 0; x < kWidth; ++x) {
                if (kind == Transition::Wipe ? Luma(out, x) != Luma(To(), x)
                                             : x > 0 && Luma(out, x) - Luma(out, x - 1) > 10) {
                    boundary = x;
                    break;
                }
            }
            const double expected = kind == Transition::Wipe
                                        ? double(k) * kWidth / kFrames
                                        : kWidth - double(k) * kWidth / kFrames;
            if (k > 0 && k < kFrames) {
                EXPECT_NEAR(boundary, expected, 1.0) << k;
            }
            if (kind == Transition::Wipe) {
                EXPECT_GE(boundary, previous) << k;
                previous = boundary;
            }
        }
    }
}

}  // namespace
