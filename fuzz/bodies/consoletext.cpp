#include "convert/consoletext.h"
#include "fuzzbodies.h"

namespace fuzzing {

void FuzzConsoleText(const std::uint8_t* data, std::size_t size) {
    // The first byte seeds the chunk sizes (1 to 255 bytes, as the console is read); the rest
    // is the output.
    if (size == 0) return;
    std::uint32_t seed = data[0];
    const QByteArrayView output(data + 1, static_cast<qsizetype>(size - 1));

    QString pieces;
    ConsoleTextDecoder decoder;
    for (qsizetype at = 0; at < output.size();) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype length = std::min<qsizetype>(1 + (seed >> 16) % 255, output.size() - at);
        pieces += decoder.Decode(output.sliced(at, length));
        at += length;
    }
    // Without zero bytes (after which a chunk is dropped) the split makes no difference.
    if (!output.contains('\0')) {
        ConsoleTextDecoder whole;
        FuzzCheck(pieces == whole.Decode(output), "the text depends on how the output was split");
    }
}

}  // namespace fuzzing
