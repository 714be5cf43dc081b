#pragma once

#include "show/showchoices.h"
#include "show/yuvframe.h"

// Makes the frame `progress` of the way through a transition from `from` to
// `to` (0: from itself, 1: to itself), all three of one size:
// - Crossfade: a weighted mean of the two.
// - FadeThroughBlack: from fades to black over the first half, to fades in
//   from black over the second; black at the centre.
// - Slide: both move left by progress x width, to following from; the
//   position is sub-pixel, the samples interpolated linearly.
// - Wipe: to is uncovered from the left edge up to progress x width; the
//   sample the edge crosses is blended by how much of it is uncovered.
// - None: a cut at the centre.
// Positions are measured per plane, so the colour planes move by half as
// many samples as the luma plane.
void BlendTransition(Transition kind, const YuvFrame& from, const YuvFrame& to, double progress,
                     YuvFrame& out);
