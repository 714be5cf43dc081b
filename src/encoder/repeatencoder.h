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
// OpenH264's rate control gives a new picture the more bits the lower the quantiser of the
// frames before it, and over still frames it lowers the quantiser step by step to its minimum.
// So the first repeats of a picture still go to OpenH264, until it has encoded two in a row at
// its minimum quantiser (some five at 1080p, ten at 4K): the next picture then meets the rate
// control as it would after a long still run, and gets the same quality and size as when
// OpenH264 sees every frame. These repeats may also refine the picture a little, as OpenH264
// does then.
//
// An IDR picture comes every kIntraPeriod frames, as players expect for seeking, whether the
// frame there is a repeat or not.
class RepeatEncoder {
public:
    // Ten seconds at 25 fps.
    static constexpr long long kIntraPeriod = 250;
    // At most this many repeats of a picture go to OpenH264, whatever its quantiser.
    static constexpr int kMaxEncodedRepeats = 25;
    // Repeats in a row at the minimum quantiser after which the rate control is as settled as
    // after a long still run (one is not quite).
    static constexpr int kRepeatsAtMinimum = 2;

    // maxEncodedRepeats 0 skips every repeat at once (for the tests of what follows skipped
    // frames).
    explicit RepeatEncoder(int maxEncodedRepeats = kMaxEncodedRepeats)
        : maxEncodedRepeats_(maxEncodedRepeats) {}

    bool Open(int width, int height, double framesPerSecond, std::string& error,
              OpenH264Encoder::Entropy entropy = OpenH264Encoder::Entropy::Cabac);
    // Appends the access unit of the next frame; repeat says that the frame is byte for byte the
    // one before it.
    bool Encode(const std::uint8_t* frame, bool repeat, std::vector<std::uint8_t>& accessUnit,
                std::string& error);

    long long Frames() const { return frames_; }
    long long SkippedFrames() const { return skipped_; }
    // True when the frame last encoded became a skipped frame.
    bool LastSkipped() const { return lastSkipped_; }

private:
    void StartPicture();

    const int maxEncodedRepeats_;
    OpenH264Encoder h264_;
    SkipFrameWriter skips_;
    long long frames_ = 0;
    long long skipped_ = 0;
    long long framesSinceIdr_ = 0;  // counting the IDR picture itself
    int encodedRepeats_ = 0;        // repeats OpenH264 encoded since the picture changed
    int repeatsAtMinimum_ = 0;      // the last of them in a row at the minimum quantiser
    bool settled_ = false;          // OpenH264's rate control needs no more repeats
    bool lastSkipped_ = false;
};

}  // namespace encoder
