#pragma once

#include <QString>

#include "convert/conversiontypes.h"

// Why frames of this size can't be made or encoded with these settings, in
// plain words; empty when they can. A "Custom" size beyond the decoding
// limits can't be staged; beyond OpenH264's macroblock limit it can't be
// encoded with OpenH264 (GIF never uses it).
QString FrameSizeProblem(FrameSize size, const ConversionSettings& settings);

// Why a video of `images` images shown for durationMs each would hold no
// frame at all (shorter than half a frame at 25 frames per second); empty
// when it holds at least one.
QString NoFrameProblem(qint64 images, int durationMs);
