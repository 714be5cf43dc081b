#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace encoder {

// One NAL unit inside an Annex B byte stream: its header byte and payload, as stored (with
// emulation prevention bytes), without the start code.
struct NalUnit {
    const std::uint8_t* data;
    std::size_t size;

    int RefIdc() const { return (data[0] >> 5) & 3; }
    int Type() const { return data[0] & 0x1F; }
};

// The NAL unit types this program reads or writes.
enum NalType : int {
    kNalSlice = 1,
    kNalIdrSlice = 5,
    kNalSequenceParameters = 7,
    kNalPictureParameters = 8,
};

// The NAL units of an Annex B stream (start codes of three or four bytes), in order.
std::vector<NalUnit> SplitNalUnits(const std::uint8_t* data, std::size_t size);

// The RBSP of a NAL unit without its header byte: at most maxBytes of it, with the emulation
// prevention bytes (the 3 in 00 00 03) taken out.
std::vector<std::uint8_t> ReadRbsp(const NalUnit& unit, std::size_t maxBytes);

// Appends a NAL unit with a four-byte start code, its header byte and the RBSP with emulation
// prevention bytes put in, so that no start code can appear inside it.
void AppendNalUnit(std::vector<std::uint8_t>& stream, int refIdc, int type,
                   const std::vector<std::uint8_t>& rbsp);

}  // namespace encoder
