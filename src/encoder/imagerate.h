#pragma once

#include <optional>
#include <string>
#include <vector>

#include "encoder/encodercommand.h"

namespace encoder {

// A command that shows still pictures at the video's frame rate: its first input is read at
// the pictures' own rate (-r in front of it) and its filter chain is exactly
// "fps=F,format=yuv420p" with an optional ",trim=end_frame=N" (the chain the conversion writes).
// Then ffmpeg need not repeat every picture at F frames a second: it can hand over each picture
// once, converted the same way, and the pictures are repeated here, each as many times as the
// fps filter would have shown it.
//
// The fps filter places picture i (timestamp i in units of 1/rate) at output frame
// round(i x F / rate), halves rounded up, and shows it until the next picture's frame; the
// last picture stays for one picture's duration (ffmpeg sends the end of the stream at the end
// of the last picture's duration). The trim then keeps the first N frames.
class ImageRate {
public:
    // The image rate form of the command, or nothing when the command has any other form.
    static std::optional<ImageRate> Of(const EncoderCommand& command);

    // Arguments (without the program name) for the ffmpeg that reads the first input at the
    // pictures' rate, converts each picture as the filter chain does and writes them as
    // YUV4MPEG2 to its stdout. Its status lines would count pictures, not video frames, so it
    // prints only warnings and errors (unless the command asks for more).
    std::vector<std::string> DecoderArguments(const EncoderCommand& command) const;

    // The video's frame rate, as the muxer takes it: "25/1".
    std::string FrameRate() const;
    int FramesPerSecond() const { return framesPerSecond_; }

    // The first video frame of the picture with this index (from 0) when the pictures come at
    // rateNumerator / rateDenominator a second, before the trim.
    long long FirstFrame(long long picture, long rateNumerator, long rateDenominator) const;
    // How many video frames show the picture: up to the next picture's first frame, and none
    // past the trim.
    long long FramesOf(long long picture, long rateNumerator, long rateDenominator) const;

private:
    int framesPerSecond_ = 25;
    std::optional<long long> endFrame_;
};

}  // namespace encoder
