#pragma once

#include <QString>

// The output format. The formats' names, as the window lists them and the
// files store them, are in choicenames.h.
enum class VideoFormat { Mp4, Webm, Mkv, Flv, Mov, Avi, Mpeg, Wmv, Gif };

// The frame size chosen: one of six fixed sizes, or the largest width and
// the largest height among the show's pictures (Custom).
enum class Resolution { Sd, Hd, FullHd, Qhd, TwoK, FourK, Custom };

// The video encoder a conversion asks for.
enum class EncoderChoice { OpenH264, Software };

// The common pixel size of every frame of one show; both at least 1.
struct FrameSize {
    int width = 1;
    int height = 1;
    bool operator==(const FrameSize&) const = default;
};

// How a picture is placed in a frame of another shape.
enum class ImageFit {
    Stretch,  // over the whole frame, the aspect not kept
    Fit,      // the whole picture, aspect kept, centred on black bars
    Fill,     // aspect kept, the frame covered, the overflow cropped evenly
};

// Which palette an animated GIF gets.
enum class GifQuality {
    Default,  // the encoder's fixed palette
    High,     // a palette made for the pictures
};

// When the video ends if the audio track is longer than the pictures.
enum class AudioEnd {
    PlayToEnd,   // the last picture stays until the audio ends
    WithImages,  // the video ends with the last picture; the audio fades out over its last second
    FitToTrack,  // the pictures without their own duration share the track's length
};

// How one picture gives way to the next.
enum class Transition {
    None,              // a cut
    Crossfade,         // the next picture blends in over the one before
    FadeThroughBlack,  // the picture fades out to black, the next fades in from it
    Slide,             // the next picture pushes the one before out to the left
    Wipe,              // the next picture is uncovered from left to right
};

// How a picture moves while it is shown.
enum class Motion {
    None,        // still
    PanAndZoom,  // slightly enlarged, panning slowly while zooming in or out
};

// How long a picture stays by default, in milliseconds, and the longest any may.
constexpr int kDefaultDurationMs = 1000;
constexpr int kLongestDurationMs = 999999999;
// The longest transition by default, in milliseconds.
constexpr int kDefaultTransitionMs = 500;

// The choices of a show: how long a picture stays, what the video is made
// of and how it looks. Their defaults keep the basic conversion: every
// picture stretched over the frame by nearest sampling, cut from one to the
// next.
struct ShowChoices {
    QString audioPath;
    int durationMs = kDefaultDurationMs;  // 1 to kLongestDurationMs
    VideoFormat format = VideoFormat::Mp4;
    Resolution resolution = Resolution::Sd;
    EncoderChoice encoder = EncoderChoice::OpenH264;
    ImageFit fit = ImageFit::Stretch;
    bool smoothScaling = false;  // a resampling filter instead of nearest-neighbour sampling
    GifQuality gifQuality = GifQuality::Default;
    AudioEnd audioEnd = AudioEnd::PlayToEnd;
    // With either of these the frames are rendered rather than staged; the
    // transition takes at most half of the shortest duration.
    Transition transition = Transition::None;
    int transitionMs = kDefaultTransitionMs;
    Motion motion = Motion::None;
    bool operator==(const ShowChoices&) const = default;
};

// True for an animated GIF.
constexpr bool IsGif(VideoFormat format) {
    return format == VideoFormat::Gif;
}

// True when the show takes an audio track: not for GIF, and only when the
// audio path holds at least one character above a blank.
bool UsesAudio(const ShowChoices& choices);

// Whether the pictures share the audio track's length, which is known only
// once the track is measured.
bool FitsToTrack(const ShowChoices& choices);

// True when the video is encoded with OpenH264 (never for GIF).
bool UsesOpenH264(const ShowChoices& choices);

// True for a GIF with a palette made from its pictures.
bool HighQualityGif(const ShowChoices& choices);

// True when a transition or motion is chosen, so that the frames are
// rendered rather than each picture staged once.
bool RendersFrames(const ShowChoices& choices);

// The frame size a resolution stands for: one of the fixed sizes, or for
// Custom the given largest width x largest height of the pictures.
FrameSize FrameSizeFor(Resolution resolution, FrameSize largest);

// The video encoders store colour at half resolution (yuv420p) and refuse odd
// sizes, which Custom can give from odd-sized pictures: such a frame gets one
// more row or column. A GIF takes any size.
FrameSize EncodableFrameSize(FrameSize size, VideoFormat format);
