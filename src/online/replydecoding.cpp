/*
 * Turns a reply's raw bytes into text: CharsetOf picks the charset parameter from the
 * Content-Type, and DecodeReplyBody builds a Qt decoder from it, UTF-8 when none is named.
 */
#include "online/replydecoding.h"

#include <QList>
#include <QStringDecoder>

namespace online {

QByteArray CharsetOf(const QByteArray& contentType) {
    const QList<QByteArray> parameters = contentType.split(';');
    // Starts at 1 because the part before the first ";" is the media type; "text/plain;
    // Charset=\"ISO-8859-1\"" gives ISO-8859-1.
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset") continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // A lone quote is at least one byte, so "\"" is kept as it stands.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

std::optional<QString> DecodeReplyBody(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray charset = CharsetOf(contentType);
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    // A name Qt doesn't know makes the decoder invalid, which gives no text rather than a guess.
    if (!decoder.isValid()) return std::nullopt;
    QString text = decoder.decode(body);
    return text;
}

}  // namespace online
