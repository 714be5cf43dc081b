#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Decodes one chunk of a program's console output as UTF-8, carrying a character that is split
// between chunks over to the next call through `decoder`. Output after a zero byte in the chunk
// is dropped, as the log is plain text.
QString DecodeConsoleChunk(QStringDecoder& decoder, QByteArrayView chunk);
