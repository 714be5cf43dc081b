#pragma once

#include <QString>

#include <vector>

#include "base/result.h"
#include "convert/conversiontypes.h"

// Whether frames of this size can be made and encoded with these settings;
// the failure says why not, in plain words. A "Custom" size beyond the
// decoding limits can't be staged; beyond OpenH264's macroblock limit it
// can't be encoded with OpenH264 (GIF never uses it).
base::Result<void> CheckFrameSize(FrameSize size, const ConversionSettings& settings);

// Whether a video of `images` images shown for durationMs each shows every
// image; the failure says why not: it would hold no frame at all (shorter
// than half a frame at 25 frames per second), or fewer frames than images.
base::Result<void> CheckVideoLength(qint64 images, int durationMs);

// Whether a show whose pictures stay durationsMs each (in order) shows every
// picture: as CheckVideoLength when they all stay the same time; otherwise
// the failure names the first picture whose time holds no frame of its own.
base::Result<void> CheckShowLength(const std::vector<int>& durationsMs);
