/*
 * Builds form-post bodies: FormEncode percent-encodes a text's UTF-8 bytes, and both body builders
 * split each field line at its first "=", encode the two sides and join with "&", differing only
 * in which lines they keep.
 */
#include "online/formencoding.h"

namespace online {
namespace {

bool StaysAsIs(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

QByteArray EncodedPair(const QString& line, qsizetype equals) {
    return FormEncode(line.left(equals)) + '=' + FormEncode(line.mid(equals + 1));
}

}  // namespace

QByteArray FormEncode(const QString& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    // A character outside ASCII gives several bytes, each encoded by itself: "é" becomes "%C3%A9".
    for (const char c : text.toUtf8()) {
        if (StaysAsIs(c)) {
            encoded += c;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            // As a signed char, a byte of 0x80 or more is negative; unsigned, it indexes kHex as 8
            // to 15 in its high half.
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

QByteArray SecureFormBody(const QStringList& fields) {
    QByteArrayList pairs;
    for (const QString& line : fields) {
        const qsizetype equals = line.indexOf(u'=');
        // An index of 0 (empty name) or -1 (no "=") drops the line, so "=x" and "x" are left out.
        if (equals >= 1) pairs << EncodedPair(line, equals);
    }
    return pairs.join('&');
}

QByteArray PlainFormBody(const QStringList& fields) {
    QByteArrayList parts;
    for (const QString& line : fields) {
        const qsizetype equals = line.indexOf(u'=');
        parts << (equals < 0 ? FormEncode(line) : EncodedPair(line, equals));
    }
    return parts.join('&');
}

}  // namespace online
