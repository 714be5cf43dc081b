/*
 * Reads the update-check settings from a file of key=value lines and builds the six-line reply to
 * a check post by comparing the posted version with the configured one. ReadCheckSettings has to
 * succeed before CheckReply can use its result. Any key missing from the file leaves its field
 * empty.
 */
#include "checkreply.h"

#include <QFile>
#include <QStringList>

namespace server {

std::optional<CheckSettings> ReadCheckSettings(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    CheckSettings settings;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).remove(QLatin1Char('\r'));
        if (line.trimmed().startsWith(QLatin1Char('#'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("version")) settings.version = value;
        if (key == QStringLiteral("url")) settings.url = value;
        if (key == QStringLiteral("important")) settings.important = value;
    }
    return settings;
}

std::string CheckReply(const CheckSettings& settings, const FormFields& request) {
    // This is a plain string comparison, so "1.2" posted against "1.2.0" counts as different and
    // gives result 1. A request with no version field also differs, unless the configured version
    // is empty.
    const bool differs = FieldValue(request, QStringLiteral("version")) != settings.version;
    const QStringList lines{
        QStringLiteral("<version>%1</version>").arg(settings.version),
        QStringLiteral("<url>%1</url>").arg(settings.url),
        QString(),
        QStringLiteral("<result>%1</result>").arg(differs ? 1 : 0),
        QString(),
        QStringLiteral("<important>%1</important>").arg(settings.important),
    };
    // The lines are joined with CRLF, and a final CRLF ends the last line as well.
    return lines.join(QStringLiteral("\r\n")).append(QStringLiteral("\r\n")).toStdString();
}

}  // namespace server
