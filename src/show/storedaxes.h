#pragma once

#include "show/frameplacement.h"

// How the stored pixels of a JPEG lie in its upright picture, for an EXIF
// orientation of 1 to 8. Each stored row is an upright row, or an upright
// column when transposed; rows or columns reversed run bottom to top or right
// to left in the upright picture.
struct StoredAxes {
    bool transposed = false;
    bool rowsReversed = false;
    bool columnsReversed = false;
};

StoredAxes AxesForOrientation(int orientation);

// The stored pixels that show the upright rectangle of a picture stored as
// storedWidth x storedHeight.
PixelRect StoredRect(PixelRect upright, StoredAxes axes, int storedWidth, int storedHeight);
