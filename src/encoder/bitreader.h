#pragma once

#include <cstddef>
#include <cstdint>

namespace encoder {

// Reads an H.264 RBSP (the payload of a NAL unit with its emulation prevention bytes removed)
// bit by bit, most significant bit first: fixed-width fields and Exp-Golomb codes. Reading past
// the end, or a code longer than 32 bits, marks the reader as failed and yields 0 from then on,
// so a parser can read a whole structure and check Failed() once.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // count bits (at most 32) as an unsigned number.
    std::uint32_t Bits(int count);
    bool Flag() { return Bits(1) != 0; }
    // ue(v): an unsigned Exp-Golomb code.
    std::uint32_t Ue();
    // se(v): a signed Exp-Golomb code.
    std::int32_t Se();
    bool Failed() const { return failed_; }
    // Bits read so far.
    std::size_t Position() const { return position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;  // in bits
    bool failed_ = false;
};

}  // namespace encoder
