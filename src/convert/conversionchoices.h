#pragma once

#include <QStringList>

#include "convert/conversiontypes.h"

// The output formats in the order the format list shows them.
const QStringList& FormatTexts();
// The resolution list's item texts; the index of an item is its
// resolutionIndex, the last one is "Custom".
const QStringList& ResolutionTexts();

// The frame size for a resolution index: one of the fixed sizes, or for
// "Custom" (and any unknown index) the given largest width × largest height.
FrameSize FrameSizeForResolution(int resolutionIndex, FrameSize largest);
