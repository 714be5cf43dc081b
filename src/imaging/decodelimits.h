#pragma once

#include <QtGlobal>

// Limits that keep a hostile or absurd image from exhausting memory. A file
// that declares more is refused with a reason before anything is allocated.
namespace decodelimits {

// Decoded pixels of one image (and of one frame), in bytes.
constexpr qint64 kMaxDecodedBytes = qint64(256) * 1024 * 1024;
// Same limit in megabytes, as QImageReader::setAllocationLimit takes it.
constexpr int kMaxDecodedMegabytes = 256;
// The largest width or height a JPEG can hold; also the cap on frame sides.
constexpr int kMaxSide = 65500;
// Image files are read whole; larger files are refused.
constexpr qint64 kMaxFileBytes = qint64(1024) * 1024 * 1024;

// True when width x height pixels of bytesPerPixel fit the limits.
constexpr bool FitsLimits(qint64 width, qint64 height, int bytesPerPixel) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           width * height * bytesPerPixel <= kMaxDecodedBytes;
}

}  // namespace decodelimits
