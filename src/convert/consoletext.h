#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Decodes a program's console output, read in chunks, as UTF-8. A character that is split
// between chunks is held back until its last byte arrives, so the text is the same however
// the output was split. (Qt's own stateful decoder drops the text that follows an incomplete
// character carried over from one chunk to the next.) Output after a zero byte in a chunk is
// dropped, as the log is plain text.
class ConsoleTextDecoder {
public:
    QString Decode(QByteArrayView chunk);

private:
    QByteArray pending_;  // the start of a character whose last byte has not come yet
};
