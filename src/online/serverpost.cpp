/*
 * Builds the secure and plain addresses for one server path and posts a form through them. The
 * plain HTTP post is made only when the secure post fails. Both posts share the target's time-outs
 * and options.
 */
#include "online/serverpost.h"

#include "config/serverhost.h"

namespace online {

ServerTarget MakerServerTarget(const QString& path, int connectTimeoutMs, int responseTimeoutMs) {
    const QString host = QString::fromUtf8(kServerHost);
    ServerTarget target;
    target.secureUrl = QStringLiteral("https://") + host + path;
    target.plainUrl = QStringLiteral("http://") + host + path;
    target.connectTimeoutMs = connectTimeoutMs;
    target.responseTimeoutMs = responseTimeoutMs;
    return target;
}

base::Result<ServerReply> PostToServer(const ServerTarget& target, const QStringList& fields) {
    const auto post = [&](const QString& url) {
        return PostForm(url, fields, target.connectTimeoutMs, target.responseTimeoutMs,
                        target.options);
    };
    // The secure call's failure leads to the plain call; the plain call's
    // failure ends the request.
    const base::Result<ServerReply> secure = post(target.secureUrl);
    if (secure) return secure;
    // A keepGoing that returns false means the caller stopped the request, so the secure failure
    // is returned and no plain post is made.
    if (target.options.keepGoing && !target.options.keepGoing()) return secure.Error();
    const base::Result<ServerReply> plain = post(target.plainUrl);
    if (plain) return plain;
    return base::Failure{plain.Error().message, secure.Error().message, {}};
}

}  // namespace online
