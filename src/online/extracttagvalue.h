#pragma once

#include <QString>

namespace online {

// The content of the element `name` that makes up the whole of `line`:
// "<name>content</name>" gives "content", taken literally. The tags are
// formed with the lower-cased name and compared case-sensitively; anything
// else (other text around them, another element, an empty line or name)
// gives an empty result.
QString ExtractTagValue(const QString& line, const QString& name);

}  // namespace online
