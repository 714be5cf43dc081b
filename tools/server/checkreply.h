#pragma once

#include <QString>
#include <optional>

#include "formfields.h"

namespace server {

// What the update check is told, read from a configuration file of
// "key=value" lines (keys version, url, important; "#" starts a comment).
struct CheckSettings {
    QString version;
    QString url;
    QString important;
};

// Empty when the file can't be read.
std::optional<CheckSettings> ReadCheckSettings(const QString& path);

// The reply to a "cmd=check" post, one element per line:
//   1 <version>..</version>   2 <url>..</url>   3 empty
//   4 <result>1</result> when the posted version differs from ours, else 0
//   5 empty                   6 <important>..</important>
std::string CheckReply(const CheckSettings& settings, const FormFields& request);

}  // namespace server
