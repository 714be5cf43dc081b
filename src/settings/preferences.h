#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "show/showchoices.h"

class SettingsStore;

// The program's stored choices, typed. This is the one place that knows each
// key of settings.ini, its section, its type, its default and how an odd
// stored value reads.
//
// [Settings] holds the window's fields as they were left. [Options] holds the
// choices beyond them: a value the program doesn't know (misspelled, from a
// later version) reads as the default and stays in the file until a choice
// is made.
//
// Every setter writes its key and then updates the file; it throws
// SettingsError as the store does (a value the file can't hold, a file that
// can't be written), and the value stays in memory for the next update.
class Preferences {
public:
    explicit Preferences(SettingsStore& store) : store_(store) {}

    // [Settings]
    QString AudioPath() const;      // "Audio"; empty by default
    int DurationMs() const;         // "Duration"; 1000 by default or when not a number
    EncoderChoice Encoder() const;  // "Encoder": OpenH264 by default, Software for anything else
    QString Destination() const;    // "Destination"; empty by default
    // "Format": the format's name ("MP4"), in its own letter case; MP4 by
    // default and for any other text.
    VideoFormat Format() const;
    // "Resolution": the frame size's name ("640 x 480 (SD)"), in its own
    // letter case; the first size by default and for any other text, which
    // stays in the file until a frame size is chosen.
    Resolution FrameResolution() const;

    void SetAudioPath(const QString& path);
    void SetDurationMs(int ms);
    void SetEncoder(EncoderChoice encoder);
    void SetDestination(const QString& folder);
    void SetFormat(VideoFormat format);
    void SetResolution(Resolution resolution);

    // [Options]
    ImageFit Fit() const;          // "ImageFit": Stretch, Fit or Fill; Stretch by default
    bool SmoothScaling() const;    // "SmoothScaling": 1 or 0; off by default
    GifQuality Gif() const;        // "GifQuality": High or Default; Default by default
    AudioEnd AudioEnding() const;  // "AudioEnd": Audio (play to the end), Images or Fit
    bool Thumbnails() const;       // "Thumbnails": 1 or 0; off by default
    // "Transition": None, Crossfade, FadeBlack, Slide or Wipe; None by default.
    Transition ImageTransition() const;
    // "TransitionMs": the transition's length, above 0; kDefaultTransitionMs
    // by default or when not such a number.
    int TransitionMs() const;
    Motion ImageMotion() const;  // "Motion": None or PanZoom; None by default
    // "WindowGeometry": the main window's place and size when it last closed,
    // "x,y,width,height" in device-independent pixels; none at the first
    // start or when the stored text is no such rectangle.
    std::optional<QRect> WindowGeometry() const;

    void SetFit(ImageFit fit);
    void SetSmoothScaling(bool on);
    void SetGif(GifQuality quality);
    void SetAudioEnding(AudioEnd end);
    void SetThumbnails(bool on);
    void SetImageTransition(Transition transition);
    void SetTransitionMs(int ms);
    void SetImageMotion(Motion motion);
    void SetWindowGeometry(const QRect& geometry);

private:
    void Write(QStringView section, QStringView key, const QString& value);
    // The option's value by its word in any letter case, or its default.
    template <typename T>
    T Option(QStringView key) const;

    SettingsStore& store_;
};
