#pragma once

// What OpenH264 can encode: the conversion refuses a frame size beyond it
// before it stages anything, and the encoder program encodes within it. A
// header without Qt, so that the encoder program can use it too.
namespace openh264 {

// OpenH264 encodes at most level 5.2: 36864 macroblocks of 16 x 16 pixels per frame
// (4096 x 2304, 3072 x 3072, 8192 x 1152 and the like).
constexpr long kMaxMacroblocks = 36864;

constexpr long Macroblocks(int pixels) {
    return (static_cast<long>(pixels) + 15) / 16;
}

// True when a frame of width x height pixels is within OpenH264's macroblock limit.
constexpr bool WithinMacroblockLimit(int width, int height) {
    return Macroblocks(width) * Macroblocks(height) <= kMaxMacroblocks;
}

}  // namespace openh264
