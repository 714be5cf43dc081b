/*
 * Builds the RBSP in a growing byte vector, with bitCount_ as the write position. OverwriteBits
 * changes bits that are already written and never changes the vector's size.
 */
#include "encoder/bitwriter.h"

namespace encoder {

void BitWriter::Bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, ++bitCount_) {
        // A new zero byte starts at every multiple of 8 bits, so only the 1 bits need to be set.
        if (bitCount_ % 8 == 0) bytes_.push_back(0);
        if ((value >> i) & 1) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (bitCount_ % 8));
    }
}

void BitWriter::Ue(std::uint32_t value) {
    // value + 1 in binary, preceded by one zero less than its number of digits.
    const std::uint64_t code = static_cast<std::uint64_t>(value) + 1;
    int digits = 0;
    while ((code >> digits) != 0) ++digits;
    // Example: value 3 gives code 4, which is 100 in three digits. Two zeros are written first,
    // then 100, giving 00100.
    Bits(0, digits - 1);
    Bits(static_cast<std::uint32_t>(code), digits);
}

void BitWriter::Se(std::int32_t value) {
    // 1, -1, 2, -2 ... are the codes 1, 2, 3, 4 ...
    const std::int64_t wide = value;
    // Widening to 64 bits keeps -2 times the lowest int32 from overflowing. Example: -2 becomes
    // code 4 and 3 becomes code 5.
    Ue(static_cast<std::uint32_t>(wide > 0 ? 2 * wide - 1 : -2 * wide));
}

void BitWriter::TrailingBits() {
    Bits(1, 1);
    AlignWithZeros();
}

void BitWriter::AlignWithZeros() {
    while (!ByteAligned()) Bits(0, 1);
}

void OverwriteBits(std::vector<std::uint8_t>& bytes, std::size_t position, std::uint32_t value,
                   int count) {
    for (int i = count - 1; i >= 0; --i, ++position) {
        const auto mask = static_cast<std::uint8_t>(0x80 >> (position % 8));
        std::uint8_t& byte = bytes[position / 8];
        // Each bit is either set or cleared, so the bits already in the byte do not matter.
        byte = (value >> i) & 1 ? byte | mask : byte & static_cast<std::uint8_t>(~mask);
    }
}

}  // namespace encoder
