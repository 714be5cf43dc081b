/*
 * Blends two YUV frames into a third, plane by plane, for each kind of transition. BlendTransition
 * clamps progress and hands each plane trio to one mixer: MixPlanes for a cut, a crossfade or a
 * fade through black, SlidePlane for a slide, WipePlane for a wipe. All mixing goes through Weight
 * and Mix, which work in 256ths with rounding. The frames must share one size, as their planes are
 * indexed alike.
 */
#include "show/transitionblend.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Weights are in 256ths.
constexpr int kOne = 256;

// The fraction is clamped to 0..1 first, so a weight always lies from 0 to 256; 0.3 gives
// lround(76.8) = 77.
int Weight(double fraction) {
    return int(std::lround(std::clamp(fraction, 0.0, 1.0) * kOne));
}

std::uint8_t Mix(int a, int b, int weightOfB) {
    // Adding kOne / 2 rounds to nearest: a = 100, b = 200, weight 128 gives (12800 + 25600 + 128)
    // / 256 = 150.
    return std::uint8_t((a * (kOne - weightOfB) + b * weightOfB + kOne / 2) / kOne);
}

// Every sample of a mixed with the same sample of b, or with black when there
// is no b; weight is b's share.
void MixPlanes(const YuvPlane& a, const YuvPlane* b, int weight, YuvPlane& out) {
    const std::size_t n = std::size_t(a.width) * a.height;
    for (std::size_t i = 0; i < n; ++i)
        out.data[i] = Mix(a.data[i], b ? b->data[i] : a.black, weight);
}

// The two pictures side by side, from then to, shifted left by offset.
void SlidePlane(const YuvPlane& from, const YuvPlane& to, double offset, YuvPlane& out) {
    // whole picks the left source sample and weight the share of the next; offset 10.25 reads
    // samples 10 and 11 with weight 64.
    const int whole = int(std::floor(offset));
    const int weight = Weight(offset - whole);
    const int span = 2 * from.width;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* a = from.Row(y);
        const std::uint8_t* b = to.Row(y);
        const auto sample = [&](int s) {
            // Clamping to the two pictures' joint span repeats the last sample of to when x +
            // whole + 1 passes its right edge at progress 1.
            s = std::clamp(s, 0, span - 1);
            return s < from.width ? a[s] : b[s - from.width];
        };
        std::uint8_t* o = out.Row(y);
        for (int x = 0; x < out.width; ++x)
            o[x] = Mix(sample(x + whole), sample(x + whole + 1), weight);
    }
}

// to from the left edge up to edge, from beyond it.
void WipePlane(const YuvPlane& from, const YuvPlane& to, double edge, YuvPlane& out) {
    std::vector<int> weights(out.width);
    // Each column's weight is how far the edge has passed it: edge 3.4 gives 256 for columns 0 to
    // 2, 102 for column 3 and 0 beyond.
    for (int x = 0; x < out.width; ++x) weights[x] = Weight(edge - x);
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* a = from.Row(y);
        const std::uint8_t* b = to.Row(y);
        std::uint8_t* o = out.Row(y);
        for (int x = 0; x < out.width; ++x) o[x] = Mix(a[x], b[x], weights[x]);
    }
}

}  // namespace

void BlendTransition(Transition kind, const YuvFrame& from, const YuvFrame& to, double progress,
                     YuvFrame& out) {
    progress = std::clamp(progress, 0.0, 1.0);
    for (int p = 0; p < YuvFrame::kPlanes; ++p) {
        const YuvPlane a = from.Plane(p);
        const YuvPlane b = to.Plane(p);
        YuvPlane o = out.Plane(p);
        switch (kind) {
            case Transition::None:
                // from until progress 0.5, to from then on.
                MixPlanes(a, &b, progress < 0.5 ? 0 : kOne, o);
                break;
            case Transition::Crossfade:
                MixPlanes(a, &b, Weight(progress), o);
                break;
            case Transition::FadeThroughBlack:
                if (progress < 0.5) {
                    MixPlanes(a, nullptr, Weight(2 * progress), o);
                } else {
                    // At progress 0.5 the weight is 256, full black; it falls to 0 by 1, so to
                    // comes out of black.
                    MixPlanes(b, nullptr, Weight(2 - 2 * progress), o);
                }
                break;
            case Transition::Slide:
                SlidePlane(a, b, progress * a.width, o);
                break;
            case Transition::Wipe:
                WipePlane(a, b, progress * a.width, o);
                break;
        }
    }
}
