#pragma once

#include <QImage>
#include <QString>

namespace testsupport {

// What ffprobe reports about a media file.
struct MediaInfo {
    bool ok = false;    // ffprobe could read the file
    QString container;  // format_name
    QString videoCodec;
    QString pixelFormat;
    int width = 0;
    int height = 0;
    double frameRate = 0;      // r_frame_rate
    qint64 frameCount = -1;    // counted by decoding
    double videoDuration = 0;  // seconds, from the stream (or the container when absent)
    double duration = 0;       // seconds, container
    bool hasAudio = false;
    QString audioCodec;
    double audioDuration = 0;  // seconds, from the stream (or the container when absent)
};

// Runs ffprobe on path; counts the video frames by decoding when countFrames.
MediaInfo ProbeMedia(const QString& path, bool countFrames = false);

// The video frame shown at the given time, decoded by ffmpeg; null on failure.
QImage FrameAt(const QString& path, double seconds);

// The mean volume in dB (volumedetect) of the first audio stream between the
// two times; NaN on failure.
double MeanVolume(const QString& path, double fromSeconds, double toSeconds);

}  // namespace testsupport
