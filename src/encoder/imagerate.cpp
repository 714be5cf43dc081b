#include "encoder/imagerate.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace encoder {

namespace {

constexpr int kMaxFramesPerSecond = 1000;

// A whole number without sign or other characters, at most max.
std::optional<long long> ParseCount(std::string_view text, long long max) {
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0 ||
        value > max || text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    return value;
}

// Removes prefix from the front of text; false when text does not start with it.
bool Consume(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// True when the first input is read with a rate of its own (-r) and nothing but a start number
// besides; other input options might change the timestamps the fps filter sees.
bool ReadsAtItsOwnRate(const std::vector<std::string>& input) {
    bool rate = false;
    // The input's options come in pairs, then "-i" and the name.
    for (std::size_t i = 0; i + 2 < input.size(); i += 2) {
        if (input[i] == "-r") {
            rate = true;
        } else if (input[i] != "-start_number") {
            return false;
        }
    }
    return rate && input.size() % 2 == 0 && input[input.size() - 2] == "-i";
}

}  // namespace

std::optional<ImageRate> ImageRate::Of(const EncoderCommand& command) {
    if (!ReadsAtItsOwnRate(command.inputs.front())) return std::nullopt;
    if (command.videoOptions.size() != 2 || command.videoOptions[0] != "-vf") return std::nullopt;
    std::string_view chain = command.videoOptions[1];
    if (!Consume(chain, "fps=")) return std::nullopt;
    const std::size_t comma = chain.find(',');
    const auto framesPerSecond = ParseCount(chain.substr(0, comma), kMaxFramesPerSecond);
    if (!framesPerSecond || *framesPerSecond == 0 || comma == std::string_view::npos) {
        return std::nullopt;
    }
    chain.remove_prefix(comma);
    if (!Consume(chain, ",format=yuv420p")) return std::nullopt;

    ImageRate rate;
    rate.framesPerSecond_ = static_cast<int>(*framesPerSecond);
    if (Consume(chain, ",trim=end_frame=")) {
        rate.endFrame_ = ParseCount(chain, 1LL << 40);
        if (!rate.endFrame_) return std::nullopt;
        chain = {};
    }
    if (!chain.empty()) return std::nullopt;
    return rate;
}

std::vector<std::string> ImageRate::DecoderArguments(const EncoderCommand& command) const {
    std::vector<std::string> args = {"-nostdin", "-nostats", "-loglevel", "warning"};
    args.insert(args.end(), command.globalOptions.begin(), command.globalOptions.end());
    const auto& input = command.inputs.front();
    args.insert(args.end(), input.begin(), input.end());
    args.insert(args.end(), {"-map", "0:v:0", "-vf", "format=yuv420p", "-pix_fmt", "yuv420p", "-f",
                             "yuv4mpegpipe", "pipe:1"});
    return args;
}

std::string ImageRate::FrameRate() const {
    return std::to_string(framesPerSecond_) + "/1";
}

long long ImageRate::FirstFrame(long long picture, long rateNumerator, long rateDenominator) const {
    // picture x (rateDenominator / rateNumerator) seconds in frames, halves rounded up, as
    // ffmpeg's av_rescale_q_rnd with AV_ROUND_NEAR_INF does; wide enough for any picture index.
    const __int128 scaled = static_cast<__int128>(picture) * rateDenominator * framesPerSecond_;
    const __int128 frame = (scaled + rateNumerator / 2) / rateNumerator;
    return static_cast<long long>(std::min<__int128>(frame, std::numeric_limits<long long>::max()));
}

long long ImageRate::FramesOf(long long picture, long rateNumerator, long rateDenominator) const {
    const long long first = FirstFrame(picture, rateNumerator, rateDenominator);
    long long next = FirstFrame(picture + 1, rateNumerator, rateDenominator);
    if (endFrame_) next = std::min(next, *endFrame_);
    return std::max(0LL, next - first);
}

}  // namespace encoder
