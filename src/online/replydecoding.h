#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace online {

// The character set named by a Content-Type value ("text/plain; charset=x"),
// without quotes; empty when it names none.
QByteArray CharsetOf(const QByteArray& contentType);

// Decodes a reply body with the character set its Content-Type names, as
// UTF-8 when it names none. Empty when the character set is unknown.
std::optional<QString> DecodeReplyBody(const QByteArray& body, const QByteArray& contentType);

}  // namespace online
