#include "encoder/repeatencoder.h"

namespace encoder {

bool RepeatEncoder::Open(int width, int height, double framesPerSecond, std::string& error,
                         OpenH264Encoder::Entropy entropy) {
    return h264_.Open(width, height, framesPerSecond, error, entropy);
}

void RepeatEncoder::StartPicture() {
    encodedRepeats_ = 0;
    repeatsAtMinimum_ = 0;
    settled_ = maxEncodedRepeats_ == 0;
}

bool RepeatEncoder::Encode(const std::uint8_t* frame, bool repeat,
                           std::vector<std::uint8_t>& accessUnit, std::string& error) {
    const bool idr = frames_ > 0 && framesSinceIdr_ >= kIntraPeriod;
    if (!repeat) StartPicture();
    lastSkipped_ = repeat && settled_ && !idr && skips_.CanWrite();
    if (lastSkipped_) {
        skips_.Write(accessUnit);
        ++skipped_;
    } else {
        const std::size_t start = accessUnit.size();
        if (!h264_.Encode(frame, frames_, idr, accessUnit, error)) return false;
        skips_.Follow(accessUnit, start);
        if (h264_.LastWasIdr()) {
            // The rate control starts afresh as after a new picture.
            framesSinceIdr_ = 0;
            StartPicture();
        } else if (repeat) {
            ++encodedRepeats_;
            // A header whose quantiser is not known gives no reason to wait.
            const bool atMinimum = skips_.EncoderQp().value_or(0) <= OpenH264Encoder::kMinQp;
            repeatsAtMinimum_ = atMinimum ? repeatsAtMinimum_ + 1 : 0;
            settled_ =
                (encodedRepeats_ >= kMinEncodedRepeats && repeatsAtMinimum_ >= kRepeatsAtMinimum) ||
                encodedRepeats_ >= maxEncodedRepeats_;
        }
    }
    ++frames_;
    ++framesSinceIdr_;
    return true;
}

}  // namespace encoder
