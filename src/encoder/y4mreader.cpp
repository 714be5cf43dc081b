#include "encoder/y4mreader.h"

#include <charconv>
#include <sstream>

#include "encoder/fdio.h"

namespace encoder {

namespace {

constexpr std::size_t kMaxLineLength = 1024;
// Far beyond any size OpenH264 accepts; guards the frame buffer against a broken header.
constexpr int kMaxDimension = 1 << 15;

bool ParsePositive(std::string_view text, long& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value > 0;
}

bool Is420(std::string_view colourSpace) {
    return colourSpace == "420" || colourSpace == "420jpeg" || colourSpace == "420paldv" ||
           colourSpace == "420mpeg2";
}

}  // namespace

bool Y4mReader::ReadLine(std::string& line, std::string& error) {
    line.clear();
    char c = 0;
    while (line.size() < kMaxLineLength) {
        const IoResult result = ReadFully(fd_, &c, 1, error);
        if (result == IoResult::End) {
            if (line.empty()) return false;
            error = "the stream ended inside a header line";
            return false;
        }
        if (result == IoResult::Failed) return false;
        if (c == '\n') return true;
        line.push_back(c);
    }
    error = "header line too long";
    return false;
}

bool Y4mReader::ReadHeader(std::string& error) {
    std::string line;
    if (!ReadLine(line, error)) {
        if (error.empty()) error = "no frames arrived";
        return false;
    }
    std::istringstream fields(line);
    std::string field;
    fields >> field;
    if (field != "YUV4MPEG2") {
        error = "the frames are not a YUV4MPEG2 stream";
        return false;
    }
    while (fields >> field) {
        const char tag = field[0];
        const std::string_view value = std::string_view(field).substr(1);
        long number = 0;
        if (tag == 'W' || tag == 'H') {
            if (!ParsePositive(value, number) || number > kMaxDimension) {
                error = "invalid frame size in the stream header";
                return false;
            }
            (tag == 'W' ? width_ : height_) = static_cast<int>(number);
        } else if (tag == 'F') {
            const auto colon = value.find(':');
            long numerator = 0;
            long denominator = 0;
            if (colon == std::string_view::npos ||
                !ParsePositive(value.substr(0, colon), numerator) ||
                !ParsePositive(value.substr(colon + 1), denominator)) {
                error = "invalid frame rate in the stream header";
                return false;
            }
            rateNumerator_ = numerator;
            rateDenominator_ = denominator;
            frameRate_ = std::to_string(numerator) + "/" + std::to_string(denominator);
            framesPerSecond_ = static_cast<double>(numerator) / static_cast<double>(denominator);
        } else if (tag == 'C' && !Is420(value)) {
            error = "the frames are not 4:2:0 (C" + std::string(value) + ")";
            return false;
        }
    }
    if (width_ == 0 || height_ == 0) {
        error = "the stream header gives no frame size";
        return false;
    }
    return true;
}

std::size_t Y4mReader::FrameBytes() const {
    const auto width = static_cast<std::size_t>(width_);
    const auto height = static_cast<std::size_t>(height_);
    return width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
}

Y4mReader::Result Y4mReader::ReadFrame(std::vector<std::uint8_t>& frame, std::string& error) {
    std::string line;
    if (!ReadLine(line, error)) return error.empty() ? Result::End : Result::Failed;
    if (line.rfind("FRAME", 0) != 0) {
        error = "a frame does not start with FRAME";
        return Result::Failed;
    }
    frame.resize(FrameBytes());
    const IoResult result = ReadFully(fd_, frame.data(), frame.size(), error);
    if (result == IoResult::Done) return Result::Frame;
    if (result == IoResult::End) error = "the stream ended after a FRAME line";
    return Result::Failed;
}

}  // namespace encoder
