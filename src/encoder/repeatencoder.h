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
// OpenH264's rate control sets a new picture's quantiser by the frames before it: by how low it
// has brought the quantiser over the still frames, and by what its budget over the last 16
// frames allows. So the first repeats of each picture still go to OpenH264: at least 16 of them,
// and until two in a row come out at its minimum quantiser (some five at 1080p, ten at 4K).
// The next picture then meets the rate control as it does after a long still run, and gets the
// same quality and size as when OpenH264 sees every frame (with fewer it gets more bits after
// a detailed picture and fewer after a plain one). These repeats may refine the picture a
// little, as OpenH264 does then.
//
// An IDR picture comes every kIntraPeriod frames, as players expect for seeking, whether the
// frame there is a repeat or not.
class RepeatEncoder {
public:
    // Ten seconds at 25 fps.
    static constexpr long long kIntraPeriod = 250;
    // The repeats of a picture that go to OpenH264: at least kMinEncodedRepeats and
    // kRepeatsAtMinimum in a row at its minimum quantiser (one is not quite settled), at most
    // kMaxEncodedRepeats whatever its quantiser.
    static constexpr int kMinEncodedRepeats = 16;
    static constexpr int kRepeatsAtMinimum = 2;
    static constexpr int kMaxEncodedRepeats = 25;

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
