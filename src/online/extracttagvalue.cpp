#include "online/extracttagvalue.h"

namespace online {

using namespace Qt::StringLiterals;

QString ExtractTagValue(const QString& line, const QString& name) {
    if (line.isEmpty() || name.isEmpty()) return {};
    const QString lower = name.toLower();
    const QString opening = u'<' + lower + u'>';
    const QString closing = u"</"_s + lower + u'>';
    // The tags may not overlap: "<a>/a>" is not an element.
    if (line.size() < opening.size() + closing.size()) return {};
    if (!line.startsWith(opening) || !line.endsWith(closing)) return {};
    return line.sliced(opening.size(), line.size() - opening.size() - closing.size());
}

}  // namespace online
