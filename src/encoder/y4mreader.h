#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace encoder {

// Reads a YUV4MPEG2 stream of 4:2:0 frames, as ffmpeg's yuv4mpegpipe muxer writes it, from a
// descriptor: one header line, then "FRAME" lines each followed by the three planes.
class Y4mReader {
public:
    explicit Y4mReader(int fd) : fd_(fd) {}

    // Reads and checks the stream header; false with error when it is missing or not 4:2:0.
    bool ReadHeader(std::string& error);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Frame rate as ffmpeg writes it on a command line, e.g. "25/1".
    const std::string& FrameRate() const { return frameRate_; }
    double FramesPerSecond() const { return framesPerSecond_; }
    long RateNumerator() const { return rateNumerator_; }
    long RateDenominator() const { return rateDenominator_; }
    // Bytes of one frame: the luma plane and two chroma planes of half size, rounded up.
    std::size_t FrameBytes() const;

    enum class Result { Frame, End, Failed };
    // Reads the next frame into frame (resized to FrameBytes()).
    Result ReadFrame(std::vector<std::uint8_t>& frame, std::string& error);

private:
    bool ReadLine(std::string& line, std::string& error);

    int fd_;
    int width_ = 0;
    int height_ = 0;
    std::string frameRate_ = "25/1";
    double framesPerSecond_ = 25.0;
    long rateNumerator_ = 25;
    long rateDenominator_ = 1;
};

}  // namespace encoder
