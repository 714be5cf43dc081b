#pragma once

#include <QByteArray>
#include <QStringList>

namespace online {

// Form-encodes the UTF-8 bytes of `text`: ASCII letters, digits and "*-._"
// stay, a space becomes "+", every other byte becomes "%" and two upper-case
// hexadecimal digits.
QByteArray FormEncode(const QString& text);

// The body of a post over TLS. Each line of `fields` is a name, "=" and a
// value; a line takes part only when its first "=" comes after a non-empty
// name, and its name and value are encoded separately. Pairs are joined with "&".
QByteArray SecureFormBody(const QStringList& fields);

// The body of a post over plain HTTP. A line with "=" has the text before and
// after its first "=" encoded separately and joined with "="; a line without
// "=" is encoded as a whole. Every line takes part; they are joined with "&".
QByteArray PlainFormBody(const QStringList& fields);

}  // namespace online
