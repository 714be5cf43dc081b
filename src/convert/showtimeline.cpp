/*
 * Places pictures of equal duration on frame numbers at a given frame rate, and decides how many
 * frames each transition takes.
 */
#include "convert/showtimeline.h"

#include <algorithm>

ShowTimeline::ShowTimeline(int durationMs, int transitionMs, int framesPerSecond)
    : durationMs_(durationMs), framesPerSecond_(framesPerSecond) {
    // The fewest frames any picture owns; a transition takes no more than half.
    const qint64 fewest = qint64(durationMs) * framesPerSecond / 1000;
    // The transition is rounded to the nearest frame, and a negative transition counts as 0.
    // Example: 500 ms at 30 fps gives (15000 + 500) / 1000 = 15 frames.
    const qint64 wanted = (qint64(std::max(transitionMs, 0)) * framesPerSecond + 500) / 1000;
    transitionFrames_ = int(std::min(wanted, fewest / 2));
}

qint64 ShowTimeline::Start(qint64 picture) const {
    // Each start is computed from the picture number and rounded, so rounding errors do not build
    // up from one picture to the next.
    return (picture * durationMs_ * framesPerSecond_ + 500) / 1000;
}

double ShowTimeline::MotionTime(qint64 picture, qint64 frame) const {
    const qint64 from = TransitionStart(picture);
    const qint64 until = TransitionStart(picture + 1) + transitionFrames_;
    // Returns the fraction through the span from this picture's transition start to the end of the
    // next one's, measured at frame centres.
    return (frame - from + 0.5) / double(until - from);
}
