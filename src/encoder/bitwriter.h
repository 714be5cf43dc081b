#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace encoder {

// Writes an H.264 RBSP bit by bit, most significant bit first: fixed-width fields, Exp-Golomb
// codes and the closing trailing bits.
class BitWriter {
public:
    // The lowest count bits of value (count at most 32).
    void Bits(std::uint32_t value, int count);
    void Flag(bool value) { Bits(value ? 1 : 0, 1); }
    // ue(v): an unsigned Exp-Golomb code (value below 2^32 - 1).
    void Ue(std::uint32_t value);
    // se(v): a signed Exp-Golomb code.
    void Se(std::int32_t value);
    bool ByteAligned() const { return bitCount_ % 8 == 0; }
    // rbsp_trailing_bits(): the stop bit, then zero bits up to the next byte.
    void TrailingBits();
    // Zero bits up to the next byte.
    void AlignWithZeros();

    // The bytes written; a last byte that is not complete yet is filled with zero bits.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t bitCount_ = 0;
};

// Replaces count bits (at most 32) of bytes, from bit position on (most significant bit first),
// with the lowest count bits of value; the bits must lie within bytes.
void OverwriteBits(std::vector<std::uint8_t>& bytes, std::size_t position, std::uint32_t value,
                   int count);

}  // namespace encoder
