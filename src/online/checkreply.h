#pragma once

#include <QString>
#include <optional>

namespace online {

// What the maker's server answered to "cmd=check".
struct CheckReply {
    QString serverVersion;  // line 1, element "version"; empty when not that element
    QString downloadUrl;    // line 2, element "url"; may be empty
    QString important;      // line 6, element "important"; empty when absent
};

// Reads a reply by line position. Empty (no valid reply) when the text
// begins with "ERROR" or line 4 is not "<result>0</result>" or
// "<result>1</result>"; every other line may be anything.
std::optional<CheckReply> ParseCheckReply(const QString& text);

}  // namespace online
