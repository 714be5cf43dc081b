#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "show/frameplacement.h"
#include "show/picturecache.h"
#include "show/showchoices.h"
#include "show/showentry.h"
#include "show/showtimeline.h"
#include "show/yuvframe.h"

// How a show's frames are made: its frame size, how a picture fills a frame,
// how long a picture stays that has no duration of its own, the transition
// and the motion.
struct ShowSettings {
    FrameSize frame;
    FrameOptions options;
    int durationMs = kDefaultDurationMs;
    Transition transition = Transition::None;
    int transitionMs = kDefaultTransitionMs;
    Motion motion = Motion::None;
    int framesPerSecond = kVideoFramesPerSecond;
};

// The settings that the choices give frames of the given size.
ShowSettings RenderSettings(const ShowChoices& choices, FrameSize frame);

struct ShowHooks {
    // Asked before every frame and while decoding, from the renderer's thread
    // and its worker; true ends the show.
    std::function<bool()> stopRequested;
    // Takes the next frame of RenderShow; false ends the show (the reader
    // went away).
    std::function<bool(const YuvFrame&)> writeFrame;
    // An entry that could not be made into a picture, with its error box
    // text, once for each entry, on the renderer's thread.
    std::function<void(const QString& text)> onFailure;
    ShowCounts* counts = nullptr;
};

// Makes the frames of a show, each from the same pictures by the same
// arithmetic however it is asked for: frame after frame for a conversion
// (RenderShow), or the frame at any time for a preview or a still, so the
// frame at a time is the video's frame at that time.
//
// Each picture owns its duration (ShowTimeline), still or moving, and
// transitions blend each into the next. A picture that can't be decoded is
// reported through onFailure and left out, so the video is as long as the
// pictures shown; a file that is no picture by its extension is left out
// without a report. Pictures before the frame asked for that were never
// decoded are judged by their first bytes (StartsAsPicture): one whose data
// is damaged further in is found, and left out, when it is decoded, which
// moves the frames after it.
//
// Pictures are decoded at the frame's size (for motion, at the size the
// closest zoom needs). At most two are held, those the frame needs; while a
// picture is shown alone the next one is decoded on a worker. Frames that
// show the same still picture are the same bytes, so an encoder can tell
// repeats.
//
// Every call decodes or waits for pictures: call it on a worker, never on the
// user-interface thread. One thread only, the one that made the renderer.
class ShowRenderer {
public:
    ShowRenderer(std::vector<ShowEntry> entries, ShowSettings settings, ShowHooks hooks = {});
    ~ShowRenderer();
    ShowRenderer(const ShowRenderer&) = delete;
    ShowRenderer& operator=(const ShowRenderer&) = delete;

    // Frame `index` of the video, from 0; valid until the next call. None
    // past the show's end, when no picture can be shown, and once stopped.
    const YuvFrame* Frame(qint64 index);
    // The frame on screen `ms` milliseconds into the show.
    const YuvFrame* FrameAt(qint64 ms);
    // The video's length in frames, as far as the pictures are known: each
    // file not looked at yet is judged by its first bytes.
    qint64 FrameCount();
    // The pictures of the show as far as it is known.
    int PicturesShown() const { return int(shown_.size()); }
    bool Stopped() const;

private:
    // What is known of an entry.
    enum class Look { Unknown, Shown, LeftOut };
    // What frame `index` is made of: one picture, or two in a transition.
    struct FramePlan {
        int from = 0;  // the picture shown (its place among those shown)
        int to = -1;   // with a transition, the next one
        int step = 0;  // of the transition
    };

    // Looks at the next entry not yet known; false when there is none, or
    // once stopped.
    bool LookAtNext();
    // Knows the pictures up to `count`, or every one there is; false when
    // fewer.
    bool KnowPictures(int count);
    // The entry failed to be a picture: it is left out, and reported.
    void LeaveOut(int entry, const QString& text);
    void RebuildTimeline();
    // The plan of frame `index`, or none past the end.
    std::optional<FramePlan> Plan(qint64 index);
    // The entry to decode meanwhile while picture `shown` is on screen alone.
    int NextToDecode(int shown) const;
    int DurationOf(int entry) const;
    const YuvFrame& PictureFrame(const HeldPicture& picture, int shown, qint64 index,
                                 YuvFrame& scratch) const;

    std::vector<ShowEntry> entries_;
    ShowSettings settings_;
    ShowHooks hooks_;
    std::optional<int> shortestMs_;
    std::vector<Look> looks_;  // one per entry
    int looked_ = 0;           // entries looked at, from the first
    std::vector<int> shown_;   // the entries shown, in order
    ShowTimeline timeline_;
    // Frames made for each frame, reused.
    YuvFrame moving_;
    YuvFrame incoming_;
    YuvFrame blended_;
    PictureCache cache_;  // last: its worker ends before the rest goes
};

struct ShowResult {
    int pictures = 0;  // shown
    qint64 frames = 0;
    bool ended = false;  // stopped or the frames not taken
};

// Renders the show of the entries, in order, frame by frame into
// hooks.writeFrame (ShowRenderer).
ShowResult RenderShow(const std::vector<ShowEntry>& entries, const ShowSettings& settings,
                      const ShowHooks& hooks);

// One still frame of each picture of the show, as it would be held without
// motion, in order: what a GIF's palette is made from before the show's
// frames are rendered. Pictures that can't be decoded are reported through
// onFailure and passed over; one picture is held at a time. The result counts
// the pictures written.
ShowResult RenderPictureFrames(const std::vector<ShowEntry>& entries, const ShowSettings& settings,
                               const ShowHooks& hooks);
