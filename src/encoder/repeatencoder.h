#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoder/openh264encoder.h"
#include "encoder/skipframewriter.h"

namespace encoder {

// Encodes a video frame by frame into H.264 access units: a frame that differs from the one
// before goes to OpenH264, an exact repeat becomes a skipped frame of a few bytes that decodes
// to the same picture. A slideshow is almost all repeats, so the encoding time follows the
// number of pictures, not the length of the video.
//
// OpenH264 numbers its pictures without knowing about the skipped frames, so the first frame it
// encodes after any of them is an IDR picture, which starts the numbering afresh. An IDR
// picture also comes at least every kIntraPeriod frames, as OpenH264 alone would place them: a
// repeat that would be the kIntraPeriod-th frame after the last one goes to OpenH264 as an IDR
// picture instead.
class RepeatEncoder {
public:
    bool Open(int width, int height, double framesPerSecond, std::string& error,
              OpenH264Encoder::Entropy entropy = OpenH264Encoder::Entropy::Cabac);
    // Appends the access unit of the next frame; repeat says that the frame is byte for byte the
    // one before it.
    bool Encode(const std::uint8_t* frame, bool repeat, std::vector<std::uint8_t>& accessUnit,
                std::string& error);

    long long Frames() const { return frames_; }
    long long SkippedFrames() const { return skipped_; }

private:
    OpenH264Encoder h264_;
    SkipFrameWriter skips_;
    long long frames_ = 0;
    long long skipped_ = 0;
    long long framesSinceIdr_ = 0;  // counting the IDR picture itself
    bool skippedSinceEncoded_ = false;
};

}  // namespace encoder
