#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// File names as the system stores them are bytes; most are UTF-8, but any
// byte but "/" and NUL is allowed. Qt's own conversion turns bytes that are
// not UTF-8 into U+FFFD, so such a file can't be named again. These two
// convert without loss: UTF-8 decodes as usual, and each byte of a sequence
// that is not UTF-8 becomes a lone low surrogate U+DC80 to U+DCFF (which no
// UTF-8 text can yield), and back. For UTF-8 names they agree with
// QFile::decodeName and QFile::encodeName.
QString FileNameFromBytes(QByteArrayView bytes);
QByteArray FileNameBytes(const QString& name);

}  // namespace platform
