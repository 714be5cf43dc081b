#include "convert/consoletext.h"

namespace {

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the character a lead byte starts; 0 for a byte that can't start one.
qsizetype SequenceLength(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// How many bytes at the end of `bytes` start a character that is not complete yet.
qsizetype IncompleteTail(QByteArrayView bytes) {
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const char byte = bytes[bytes.size() - back];
        if (IsContinuation(byte)) continue;
        return SequenceLength(byte) > back ? back : 0;
    }
    return 0;
}

}  // namespace

QString ConsoleTextDecoder::Decode(QByteArrayView chunk) {
    const qsizetype zero = chunk.indexOf('\0');
    QByteArray bytes = pending_;
    bytes.append(zero < 0 ? chunk : chunk.first(zero));
    const qsizetype tail = IncompleteTail(bytes);
    pending_ = bytes.last(tail);
    bytes.chop(tail);
    return QString::fromUtf8(bytes);
}
