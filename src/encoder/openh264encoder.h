#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ISVCEncoder;

namespace encoder {

// H.264 encoding of I420 frames with libopenh264, writing an Annex B elementary stream that
// a browser or phone plays (High profile, CABAC, one slice per thread). Rate control keeps the
// quantiser in a bounded range so that photos keep their detail and a still picture does not
// grow the file while it stays on screen.
class OpenH264Encoder {
public:
    OpenH264Encoder() = default;
    OpenH264Encoder(const OpenH264Encoder&) = delete;
    OpenH264Encoder& operator=(const OpenH264Encoder&) = delete;
    ~OpenH264Encoder();

    // The message for a frame size OpenH264 can't encode, or nothing when it fits.
    static std::optional<std::string> CheckFrameSize(int width, int height);

    bool Open(int width, int height, double framesPerSecond, std::string& error);
    // Encodes one frame (the planes Y, U, V one after another) and appends its NAL units with
    // start codes to stream. Every frame yields output: frame skipping is off.
    bool Encode(const std::uint8_t* frame, std::vector<std::uint8_t>& stream, std::string& error);

private:
    ISVCEncoder* encoder_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    double framesPerSecond_ = 25.0;
    long long frameIndex_ = 0;
};

}  // namespace encoder
