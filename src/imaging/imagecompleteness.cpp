#include "imaging/imagecompleteness.h"

#include <QtEndian>

#include <cstdlib>

namespace {

quint32 Le32(QByteArrayView data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.data() + at);
}
quint16 Le16(QByteArrayView data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.data() + at);
}

// Walks run-length coded rows (BI_RLE8 or BI_RLE4) from `at`: complete when
// the end-of-picture code, or the end of every row, comes before the data
// ends.
bool RleIsTruncated(QByteArrayView data, qsizetype at, qint64 rows, bool fourBit) {
    qint64 rowsEnded = 0;
    while (at + 2 <= data.size()) {
        const int count = static_cast<unsigned char>(data[at]);
        const int code = static_cast<unsigned char>(data[at + 1]);
        at += 2;
        if (count > 0) continue;  // a run of one value
        if (code == 0) {          // end of a row
            if (++rowsEnded >= rows) return false;
        } else if (code == 1) {  // end of the picture
            return false;
        } else if (code == 2) {  // a jump over pixels
            at += 2;
        } else {  // `code` pixels as they are, padded to whole 16-bit words
            const qint64 bytes = fourBit ? (code + 1) / 2 : code;
            at += (bytes + 1) / 2 * 2;
        }
    }
    return true;
}

}  // namespace

bool IsTruncatedBmp(QByteArrayView data) {
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') return false;
    if (data.size() < 14 + 4) return true;
    const qint64 pixelsAt = Le32(data, 10);
    const quint32 headerSize = Le32(data, 14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {  // the old OS/2 header
        if (data.size() < 14 + 12) return true;
        width = Le16(data, 18);
        height = Le16(data, 20);
        bits = Le16(data, 24);
    } else {
        if (data.size() < 14 + 20) return true;
        width = qint32(Le32(data, 18));
        height = std::llabs(qint32(Le32(data, 22)));
        bits = Le16(data, 28);
        compression = Le32(data, 30);
    }
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32) return false;  // Qt judges it
    if (pixelsAt > data.size()) return true;
    constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kRle8 || compression == kRle4) {
        return RleIsTruncated(data, pixelsAt, height, compression == kRle4);
    }
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields) {
        return false;
    }
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    return pixelsAt + rowBytes * height > data.size();
}

bool IsTruncatedGif(QByteArrayView data) {
    if (data.size() < 6 || !(data.startsWith("GIF87a") || data.startsWith("GIF89a"))) {
        return false;
    }
    qsizetype at = 13;  // after the header and the logical screen descriptor
    if (at > data.size()) return true;
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    const auto colourTableBytes = [](int packed) {
        return (packed & 0x80) ? qsizetype(3) << ((packed & 7) + 1) : 0;
    };
    // Skips a chain of data sub-blocks; false when the data ends inside it.
    const auto skipSubBlocks = [&] {
        while (at < data.size()) {
            const int length = byte(at++);
            if (length == 0) return true;
            at += length;
        }
        return false;
    };
    at += colourTableBytes(byte(10));
    while (at < data.size()) {
        const int introducer = byte(at++);
        if (introducer == 0x21) {  // an extension: its label, then sub-blocks
            ++at;
            if (!skipSubBlocks()) return true;
        } else if (introducer == 0x2c) {  // the first picture
            if (at + 9 > data.size()) return true;
            at += 9 + colourTableBytes(byte(at + 8));
            ++at;  // the LZW minimum code size
            return at > data.size() || !skipSubBlocks();
        } else {
            return false;  // the trailer, or something Qt will judge
        }
    }
    return true;
}
