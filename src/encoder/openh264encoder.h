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
    enum class Entropy { Cabac, Cavlc };

    // The range of the quantiser. On grainy 1080p photos this gives about 45.6 dB PSNR (no frame
    // below 44 dB) at about the size of libx264's default (CRF 23) MP4; a looser upper bound
    // (28) saves 40 % of the size but falls to under 42 dB.
    static constexpr int kMinQp = 12;
    static constexpr int kMaxQp = 18;

    OpenH264Encoder() = default;
    OpenH264Encoder(const OpenH264Encoder&) = delete;
    OpenH264Encoder& operator=(const OpenH264Encoder&) = delete;
    ~OpenH264Encoder();

    // The message for a frame size OpenH264 can't encode, or nothing when it fits.
    static std::optional<std::string> CheckFrameSize(int width, int height);

    // The product always encodes with CABAC; CAVLC exists for the tests of what follows the
    // encoder's stream.
    bool Open(int width, int height, double framesPerSecond, std::string& error,
              Entropy entropy = Entropy::Cabac);
    // Encodes one frame (the planes Y, U, V one after another), the frameIndex-th of the video,
    // and appends its NAL units with start codes to stream. Only the first frame and those with
    // idr set become IDR pictures. Every frame yields output: frame skipping is off.
    bool Encode(const std::uint8_t* frame, long long frameIndex, bool idr,
                std::vector<std::uint8_t>& stream, std::string& error);
    // True when the frame last encoded became an IDR picture (asked for or not).
    bool LastWasIdr() const { return lastWasIdr_; }

private:
    ISVCEncoder* encoder_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    double framesPerSecond_ = 25.0;
    bool lastWasIdr_ = false;
};

}  // namespace encoder
