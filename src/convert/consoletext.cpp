#include "convert/consoletext.h"

QString DecodeConsoleChunk(QStringDecoder& decoder, QByteArrayView chunk) {
    const qsizetype zero = chunk.indexOf('\0');
    return decoder.decode(zero < 0 ? chunk : chunk.first(zero));
}
