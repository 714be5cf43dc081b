#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One plane of a YuvFrame: width x height samples, rows back to back.
struct YuvPlane {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::uint8_t black = 0;  // the sample value of black in this plane
    std::uint8_t* Row(int y) const { return data + std::size_t(y) * width; }
};

// A picture as the video encoders take it: 4:2:0 YUV of the video range
// (BT.601), planes Y, U, V back to back as a y4m frame holds them; the colour
// planes are half the size each way, rounded up.
struct YuvFrame {
    YuvFrame() = default;
    YuvFrame(int w, int h) : width(w), height(h), bytes(Bytes(w, h)) {}

    static constexpr int kPlanes = 3;
    static std::size_t Bytes(int w, int h) {
        return std::size_t(w) * h + 2 * std::size_t((w + 1) / 2) * ((h + 1) / 2);
    }
    YuvPlane Plane(int p) {
        const int w = p == 0 ? width : (width + 1) / 2;
        const int h = p == 0 ? height : (height + 1) / 2;
        const std::size_t offset =
            p == 0 ? 0 : std::size_t(width) * height + (p - 1) * std::size_t(w) * h;
        return {bytes.data() + offset, w, h, std::uint8_t(p == 0 ? 16 : 128)};
    }
    YuvPlane Plane(int p) const { return const_cast<YuvFrame*>(this)->Plane(p); }

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};
