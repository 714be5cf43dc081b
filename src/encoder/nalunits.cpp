#include "encoder/nalunits.h"

#include <iterator>

namespace encoder {

namespace {

// Where the next start code (00 00 01) begins at or after from; size when there is none.
std::size_t FindStartCode(const std::uint8_t* data, std::size_t size, std::size_t from) {
    for (std::size_t i = from; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
    }
    return size;
}

}  // namespace

std::vector<NalUnit> SplitNalUnits(const std::uint8_t* data, std::size_t size) {
    std::vector<NalUnit> units;
    std::size_t start = FindStartCode(data, size, 0);
    while (start < size) {
        const std::size_t begin = start + 3;
        const std::size_t next = FindStartCode(data, size, begin);
        // Zero bytes in front of a start code (a four-byte one, or trailing zeros) are not part
        // of the unit before it; a NAL unit never ends in a zero byte.
        std::size_t end = next;
        while (end > begin && data[end - 1] == 0) --end;
        if (end > begin) units.push_back({data + begin, end - begin});
        start = next;
    }
    return units;
}

std::vector<std::uint8_t> ReadRbsp(const NalUnit& unit, std::size_t maxBytes) {
    std::vector<std::uint8_t> rbsp;
    int zeros = 0;
    for (std::size_t i = 1; i < unit.size && rbsp.size() < maxBytes; ++i) {
        const std::uint8_t byte = unit.data[i];
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        rbsp.push_back(byte);
    }
    return rbsp;
}

void AppendNalUnit(std::vector<std::uint8_t>& stream, int refIdc, int type,
                   const std::vector<std::uint8_t>& rbsp) {
    const std::uint8_t startCode[] = {0, 0, 0, 1};
    stream.insert(stream.end(), std::begin(startCode), std::end(startCode));
    stream.push_back(static_cast<std::uint8_t>((refIdc & 3) << 5 | (type & 0x1F)));
    int zeros = 0;
    for (const std::uint8_t byte : rbsp) {
        // 00 00 followed by 00, 01, 02 or 03 would read as a start code or an escape.
        if (zeros >= 2 && byte <= 3) {
            stream.push_back(3);
            zeros = 0;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        stream.push_back(byte);
    }
    // An RBSP that ends in a zero byte (cabac_zero_word) is closed by a 3, so that the zero is
    // not taken for trailing zero bytes of the stream.
    if (!rbsp.empty() && rbsp.back() == 0) stream.push_back(3);
}

}  // namespace encoder
