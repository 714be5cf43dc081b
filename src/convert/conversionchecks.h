#pragma once

#include <QString>

#include "convert/conversiontypes.h"

// Why frames of this size can't be made or encoded with these settings, in
// plain words; empty when they can. A "Custom" size beyond the decoding
// limits can't be staged; beyond OpenH264's macroblock limit it can't be
// encoded with OpenH264 (GIF never uses it).
QString FrameSizeProblem(FrameSize size, const ConversionSettings& settings);

// Why a video of `images` images shown for durationMs each would not show
// every image: it would hold no frame at all (shorter than half a frame at 25
// frames per second), or fewer frames than images; empty when each image can
// have a frame.
QString ShortVideoProblem(qint64 images, int durationMs);
