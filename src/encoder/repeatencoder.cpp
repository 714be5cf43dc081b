#include "encoder/repeatencoder.h"

namespace encoder {

bool RepeatEncoder::Open(int width, int height, double framesPerSecond, std::string& error,
                         OpenH264Encoder::Entropy entropy) {
    return h264_.Open(width, height, framesPerSecond, error, entropy);
}

bool RepeatEncoder::Encode(const std::uint8_t* frame, bool repeat,
                           std::vector<std::uint8_t>& accessUnit, std::string& error) {
    const bool intraDue = frames_ > 0 && framesSinceIdr_ >= OpenH264Encoder::kIntraPeriod;
    if (repeat && !intraDue && skips_.CanWrite()) {
        skips_.Write(accessUnit);
        ++skipped_;
        ++frames_;
        ++framesSinceIdr_;
        skippedSinceEncoded_ = true;
        return true;
    }
    const std::size_t start = accessUnit.size();
    if (!h264_.Encode(frame, frames_, skippedSinceEncoded_ || intraDue, accessUnit, error)) {
        return false;
    }
    skips_.Observe(accessUnit.data() + start, accessUnit.size() - start);
    ++frames_;
    framesSinceIdr_ = h264_.LastWasIdr() ? 1 : framesSinceIdr_ + 1;
    skippedSinceEncoded_ = false;
    return true;
}

}  // namespace encoder
