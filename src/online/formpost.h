#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "base/result.h"

namespace online {

struct PostFormOptions {
    // A CA certificate (PEM) trusted for this call besides the system's store.
    // For tests with a server of their own; the program never sets it.
    QString extraCaCertificateFile;
    // Asked at least every 50 ms while the post runs, on the calling thread;
    // once it says no, the post stops at once and fails. Empty: never stops.
    std::function<bool()> keepGoing{};
};

// A server's reply: its HTTP status and its body as text.
struct ServerReply {
    long status = 0;
    QString text;
    // A status of 200 to 299.
    bool Succeeded() const { return status >= 200 && status <= 299; }
};

// Posts `fields` (lines "name=value", in wire order) as an HTML form to `url`
// and returns the reply. An address beginning with "https://"
// (any case) is posted over TLS: the reply of any HTTP status is returned, up
// to 5 redirects are followed as long as they stay on https, and a gzip reply
// is decompressed. Any other address is posted over plain HTTP: redirects are
// not followed and a status outside 200..299 fails. The reply is decoded with
// the character set its Content-Type names, UTF-8 when it names none.
//
// `connectTimeoutMs` bounds connecting (with the TLS handshake);
// `responseTimeoutMs` bounds every wait for reply data; and the two together
// bound the whole post, so that a server that sends a byte now and then
// can't hold it. A reply larger than 1 MiB fails. When no usable reply was
// obtained, the failure's message says why. Blocks; safe to call from several
// threads at once, each call uses its own connection.
base::Result<ServerReply> PostForm(const QString& url, const QStringList& fields,
                                   int connectTimeoutMs, int responseTimeoutMs,
                                   const PostFormOptions& options = {});

}  // namespace online
