#pragma once

#include <cstddef>

// The EXIF orientation (1 to 8) held in the data of a JPEG APP1 segment
// ("Exif\0\0" followed by the TIFF structure), read from the main image's
// directory (IFD0); 1 when there is none there or the value is out of range.
int ExifOrientationFromApp1(const unsigned char* data, std::size_t size);

// Orientations 5 to 8 turn the picture by a quarter, so width and height swap.
constexpr bool OrientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}
