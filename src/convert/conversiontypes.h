#pragma once

#include <QString>

// The video encoder a conversion asks for.
enum class EncoderChoice { OpenH264, Software };

// The common pixel size of every frame of one conversion; both at least 1.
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

// The longest transition by default, in milliseconds.
constexpr int kDefaultTransitionMs = 500;

// What the main window (or another front end) hands to a conversion.
struct ConversionSettings {
    QString audioPath;
    int durationMs = 1000;  // 1 to 999999999
    QString formatText;     // "MP4", "WEBM", … "GIF"
    int resolutionIndex = 0;
    EncoderChoice encoder = EncoderChoice::OpenH264;
    QString destinationFolder;
    // Options beyond the basic settings; their defaults keep the basic behaviour.
    ImageFit fit = ImageFit::Stretch;
    bool smoothScaling = false;  // a resampling filter instead of nearest-neighbour sampling
    GifQuality gifQuality = GifQuality::Default;
    AudioEnd audioEnd = AudioEnd::PlayToEnd;
    // With either of these the frames are rendered rather than staged; the
    // transition takes at most half of durationMs.
    Transition transition = Transition::None;
    int transitionMs = kDefaultTransitionMs;
    Motion motion = Motion::None;
};
