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

std::optional<QString> PostToServer(const ServerTarget& target, const QStringList& fields) {
    for (const QString& url : {target.secureUrl, target.plainUrl}) {
        try {
            return PostForm(url, fields, target.connectTimeoutMs, target.responseTimeoutMs,
                            target.options);
        } catch (const PostFormError&) {
            // The secure call's failure leads to the plain call; the plain
            // call's failure ends the request.
        }
    }
    return std::nullopt;
}

}  // namespace online
