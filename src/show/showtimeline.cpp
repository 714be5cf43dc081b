/*
 * Maps pictures' durations to frame positions by accumulating their end times in milliseconds and
 * rounding each start to the nearest frame, so rounding errors never add up.
 */
#include "show/showtimeline.h"

#include <algorithm>

qint64 VideoFrameCount(qint64 images, int durationMs) {
    return VideoFrameCountForLength(images * durationMs);
}

qint64 VideoFrameCountForLength(qint64 lengthMs) {
    constexpr qint64 kMsPerSecond = 1000;
    // 1980 ms at 25 fps: (49500 + 500) / 1000 = 50 frames.
    return (lengthMs * kVideoFramesPerSecond + kMsPerSecond / 2) / kMsPerSecond;
}

ShowTimeline::ShowTimeline(int durationMs, int transitionMs, int framesPerSecond,
                           std::optional<int> shortestMs)
    : durationMs_(durationMs), framesPerSecond_(framesPerSecond) {
    // The fewest frames any picture owns; a transition takes no more than half.
    const qint64 fewest = qint64(shortestMs.value_or(durationMs)) * framesPerSecond / 1000;
    const qint64 wanted = (qint64(std::max(transitionMs, 0)) * framesPerSecond + 500) / 1000;
    // With a shortest time of 2000 ms at 25 fps, fewest is 50; a 1500 ms transition wants 38
    // frames, so 25 are taken.
    transitionFrames_ = int(std::min(wanted, fewest / 2));
}

void ShowTimeline::Add(int durationMs) {
    endsMs_.push_back(MsBefore(qint64(endsMs_.size())) + durationMs);
}

qint64 ShowTimeline::MsBefore(qint64 picture) const {
    const qint64 added = qint64(endsMs_.size());
    if (picture <= 0) return 0;
    if (picture <= added) return endsMs_[std::size_t(picture - 1)];
    // Pictures not added yet are counted at durationMs each.
    return (added > 0 ? endsMs_.back() : 0) + (picture - added) * durationMs_;
}

qint64 ShowTimeline::Start(qint64 picture) const {
    return (MsBefore(picture) * framesPerSecond_ + 500) / 1000;
}

double ShowTimeline::MotionTime(qint64 picture, qint64 frame) const {
    const qint64 from = TransitionStart(picture);
    const qint64 until = TransitionStart(picture + 1) + transitionFrames_;
    return (frame - from + 0.5) / double(until - from);
}
