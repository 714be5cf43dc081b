#pragma once

#include <QtGlobal>
#include <cstddef>
#include <functional>

#include "show/yuvframe.h"

// Writes frames as a YUV4MPEG2 stream, the raw video that ffmpeg and the
// encoder program read from a pipe: one header line, taken from the first
// frame, then "FRAME" and the three planes per frame. All frames must be of
// the first one's size.
class Y4mWriter {
public:
    // Writes bytes somewhere; false when they could not be written.
    using Sink = std::function<bool(const char* data, std::size_t size)>;

    Y4mWriter(Sink sink, int framesPerSecond) : sink_(std::move(sink)), fps_(framesPerSecond) {}

    // False when the sink refused the bytes; nothing more should be written.
    bool Write(const YuvFrame& frame);
    qint64 Frames() const { return frames_; }

private:
    Sink sink_;
    int fps_;
    qint64 frames_ = 0;
};
