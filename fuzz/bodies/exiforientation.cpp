/*
 * Reads arbitrary bytes as an APP1 segment, whose orientation must always come out between 1 and
 * 8.
 */
#include "imaging/exiforientation.h"
#include "fuzzbodies.h"

namespace fuzzing {

void FuzzExifOrientation(const std::uint8_t* data, std::size_t size) {
    const int orientation = ExifOrientationFromApp1(data, size);
    FuzzCheck(orientation >= 1 && orientation <= 8, "an orientation outside 1 to 8");
}

}  // namespace fuzzing
