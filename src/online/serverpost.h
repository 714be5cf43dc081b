#pragma once

#include <QString>
#include <QStringList>

#include "online/formpost.h"

namespace online {

// Where and how one kind of request goes: the address tried first over TLS,
// the plain-HTTP address tried once when that fails, and the time-outs.
struct ServerTarget {
    QString secureUrl;
    QString plainUrl;
    int connectTimeoutMs = 0;
    int responseTimeoutMs = 0;
    PostFormOptions options;
};

// The maker's web server (the build setting IMAGOREEL_SERVER_HOST) at `path`,
// "https://host/path" first and "http://host/path" second.
ServerTarget MakerServerTarget(const QString& path, int connectTimeoutMs, int responseTimeoutMs);

// Posts `fields` to the secure address and, only when that call fails, once
// more to the plain one. A secure reply is final whatever it says and
// whatever its status. When both calls failed, the failure's message says
// why the plain one did and its reason why the secure one did; a post the
// caller stopped makes no second call.
base::Result<ServerReply> PostToServer(const ServerTarget& target, const QStringList& fields);

}  // namespace online
