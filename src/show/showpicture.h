#pragma once

#include <QString>
#include <functional>

#include "base/result.h"
#include "show/frameplacement.h"
#include "show/showchoices.h"
#include "show/yuvframe.h"

// One picture of a rendered show, decoded once. Without motion it is the
// frame itself, made as staging makes it (placed, scaled, upright, in sRGB)
// and converted to the encoders' YUV; with motion it is the whole upright
// picture, resampled smoothly to the size that the closest zoom needs, from
// which each frame is resampled again.
struct ShowPicture {
    YuvFrame image;
    bool moving = false;
    int pictureWidth = 0;  // upright, in the file's pixels
    int pictureHeight = 0;
    Placement place;  // of the picture in the frame
};

// Decodes the picture of an entry (see FrameSourceData) for a show of frames
// of the given size. A failure carries the error box text for the entry
// (FrameFailureText); stopRequested, asked while decoding, ends it early with
// a failure too.
base::Result<ShowPicture> LoadShowPicture(const QString& path, FrameSize frame,
                                          const FrameOptions& options, Motion motion,
                                          const std::function<bool()>& stopRequested = {});

// The frame that shows the picture at `time` of its time on screen (0 to 1)
// as the position-th picture of the show: the picture itself when it does
// not move, otherwise its pan-and-zoom view (PanZoomView) resampled
// bilinearly at sub-pixel positions, black around the placement's target.
// out must be of the frame's size; it is untouched for a still picture,
// whose frame is returned instead.
const YuvFrame& ShowPictureFrame(const ShowPicture& picture, FrameSize frame, int position,
                                 double time, YuvFrame& out);
