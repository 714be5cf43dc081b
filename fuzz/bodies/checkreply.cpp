/*
 * Feeds the input, read as UTF-8, to the update check's reply parser and to the tag extraction. An
 * accepted reply must not start with ERROR, and any extracted value must be the whole content of
 * its one-line element.
 */
#include "online/checkreply.h"
#include "fuzzbodies.h"
#include "online/extracttagvalue.h"

#include <QStringList>

namespace fuzzing {

void FuzzCheckReply(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<online::CheckReply> reply = online::ParseCheckReply(text);
    if (reply) FuzzCheck(!text.startsWith(QLatin1String("ERROR")), "an ERROR reply was accepted");

    // Tag extraction: the first line names the element, every further line is looked at.
    const QStringList lines = text.split(u'\n');
    // split always returns at least one item, so first() holds even for empty input.
    const QString& name = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString value = online::ExtractTagValue(lines[i], name);
        if (value.isEmpty()) continue;
        const QString tag = name.toLower();
        // The name is compared in lower case: if "Ver" yields "1.2" from a line, that line must be
        // exactly "<ver>1.2</ver>".
        FuzzCheck(lines[i] == u'<' + tag + u'>' + value + QLatin1String("</") + tag + u'>',
                  "a tag value that is not the whole content of its element");
    }
}

}  // namespace fuzzing
