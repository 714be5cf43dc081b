#pragma once

#include "base/result.h"
#include "show/showchoices.h"

// Whether frames of this size can be made and encoded with these choices;
// the failure says why not, in plain words. A "Custom" size beyond the
// decoding limits can't be staged; beyond OpenH264's macroblock limit it
// can't be encoded with OpenH264 (GIF never uses it).
base::Result<void> CheckFrameSize(FrameSize size, const ShowChoices& choices);
