#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

// The video's frame rate, fixed by the filter chain.
constexpr int kVideoFramesPerSecond = 25;

// Frames of a video in which each of `images` images stays on screen for
// durationMs: images x duration at 25 frames per second, to the nearest frame
// (half a frame counts as a frame, as ffmpeg's fps filter rounds). 0 when the
// whole is shorter than half a frame.
qint64 VideoFrameCount(qint64 images, int durationMs);

// Frames of a video that lasts lengthMs, rounded as VideoFrameCount rounds.
qint64 VideoFrameCountForLength(qint64 lengthMs);

// Where each picture of a rendered show stands among the video's frames. The
// pictures follow one another as in a show without transitions: picture i
// owns the frames from Start(i) to Start(i + 1), the time before it at the
// video's frame rate, rounded as the fps filter rounds, so a show lasts the
// sum of its pictures' durations to the frame. A transition into picture i is
// centred on Start(i) and takes TransitionFrames() frames, half from each
// side, so the video's length does not change and the first and last
// pictures begin and end on screen whole.
class ShowTimeline {
public:
    // Every picture stays durationMs unless Add gives it a duration of its
    // own. transitionMs is cut to half of shortestMs, the shortest time any
    // picture of the show stays (durationMs when not given): a picture is
    // whole on screen for at least as long as it is in transitions.
    ShowTimeline(int durationMs, int transitionMs, int framesPerSecond,
                 std::optional<int> shortestMs = std::nullopt);

    // The next picture shown, from the first on, stays durationMs. Pictures
    // not added yet stay the show's duration.
    void Add(int durationMs);

    // The first frame that picture i owns.
    qint64 Start(qint64 picture) const;
    int TransitionFrames() const { return transitionFrames_; }
    // The first frame of the transition into picture i (i at least 1).
    qint64 TransitionStart(qint64 picture) const { return Start(picture) - transitionFrames_ / 2; }
    // How far the k-th frame of a transition is through it: strictly between
    // 0 and 1, by equal steps.
    double Progress(int k) const { return (k + 1.0) / (transitionFrames_ + 1.0); }

    // How far picture i is through its time on screen at a frame: from the
    // first frame of the transition into it to the last of the transition out
    // of it, the centres of the frames spread evenly between 0 and 1 (the
    // first picture's time starts, the last one's ends, as if a transition
    // were there, so every picture moves at the same pace).
    double MotionTime(qint64 picture, qint64 frame) const;

private:
    // The milliseconds before picture i.
    qint64 MsBefore(qint64 picture) const;

    qint64 durationMs_;
    int framesPerSecond_;
    int transitionFrames_;
    std::vector<qint64> endsMs_;  // where each added picture ends
};
