#pragma once

#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

#include "show/frameplacement.h"
#include "show/showchoices.h"
#include "show/yuvframe.h"

// What a rendered show is made of.
struct ShowSettings {
    FrameSize frame;
    FrameOptions options;
    int durationMs = 1000;
    // How long each path's picture stays, in the paths' order; empty: each
    // durationMs.
    std::vector<int> durationsMs;
    Transition transition = Transition::None;
    int transitionMs = kDefaultTransitionMs;
    Motion motion = Motion::None;
    int framesPerSecond = 25;
};

// How many pictures the renderer decoded and held, for a test to see that it
// never holds more than two.
struct ShowCounts {
    std::atomic<int> decoded{0};
    std::atomic<int> held{0};
    std::atomic<int> mostHeld{0};
};

struct ShowHooks {
    // Asked before every frame and while decoding, from either of the
    // renderer's threads; true ends the show.
    std::function<bool()> stopRequested;
    // Takes the next frame; false ends the show (the reader went away).
    std::function<bool(const YuvFrame&)> writeFrame;
    // An entry that could not be made into a picture, with its error box
    // text, in list order when the show reaches it; from either thread.
    std::function<void(const QString& text)> onFailure;
    ShowCounts* counts = nullptr;
};

struct ShowResult {
    int pictures = 0;  // shown
    qint64 frames = 0;
    bool ended = false;  // stopped or the frames not taken
};

// Renders the show of the entries' pictures, in list order, frame by frame:
// each picture owns its duration (ShowTimeline), still or moving, and
// transitions blend each into the next. A picture that can't be decoded is
// reported through onFailure and left out, so the video is as long as the
// pictures shown; a file that is no picture by its extension is left out
// without a report. Each picture is decoded once; the next one is decoded on a
// second thread while the frames of the current one are made, and at most
// two are held at a time. Frames that show the same still picture are the
// same bytes, so an encoder can tell repeats.
ShowResult RenderShow(const QStringList& paths, const ShowSettings& settings,
                      const ShowHooks& hooks);

// One still frame of each picture of the show, as it would be held without
// motion, in list order: what a GIF's palette is made from before the show's
// frames are rendered. Pictures that can't be decoded are reported through
// onFailure and passed over; one picture is held at a time. The result counts
// the pictures written.
ShowResult RenderPictureFrames(const QStringList& paths, const ShowSettings& settings,
                               const ShowHooks& hooks);
