/*
 * Reads bits and Exp-Golomb codes. Every failure sets failed_ and returns 0, and so do all reads
 * after it.
 */
#include "encoder/bitreader.h"

namespace encoder {

std::uint32_t BitReader::Bits(int count) {
    // A count over 32, or one that runs past the last bit, fails without moving the position.
    if (failed_ || count < 0 || count > 32 || position_ + count > size_ * 8) {
        failed_ = true;
        return 0;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++position_) {
        const int bit = (data_[position_ / 8] >> (7 - position_ % 8)) & 1;
        value = (value << 1) | static_cast<std::uint32_t>(bit);
    }
    return value;
}

std::uint32_t BitReader::Ue() {
    int leadingZeros = 0;
    // Counts the zero bits up to the first 1. Example: the bits 00101 give 2 zeros and then
    // Bits(2) = 1, so the result is 3 + 1 = 4.
    while (!failed_ && Bits(1) == 0) {
        if (++leadingZeros > 31) failed_ = true;
    }
    if (failed_) return 0;
    // 2^n - 1 + the n bits that follow; n = 31 still fits in 32 bits.
    return static_cast<std::uint32_t>((1ull << leadingZeros) - 1) + Bits(leadingZeros);
}

std::int32_t BitReader::Se() {
    const std::uint32_t code = Ue();
    // 1, 2, 3, 4 ... map to 1, -1, 2, -2 ...
    const auto magnitude = static_cast<std::int32_t>((code + 1) / 2);
    // Example: code 4 gives a magnitude of 2, and because 4 is even the result is -2.
    return code % 2 == 1 ? magnitude : -magnitude;
}

}  // namespace encoder
