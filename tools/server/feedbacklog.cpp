/*
 * Turns posted form fields into one compact JSON object line and appends it to the log file. A
 * mutex is held so that lines from concurrent Append calls never interleave.
 */
#include "feedbacklog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace server {
namespace {

// A JSON string literal for `text`, quotes included.
QByteArray JsonString(const QString& text) {
    // Wrapping the text in a one-element array lets QJsonDocument do the escaping, and dropping
    // the first and last byte leaves only the quoted string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);  // strip "[" and "]"
}

}  // namespace

QByteArray JsonLine(const FormFields& fields) {
    QByteArrayList members;
    for (const auto& [name, value] : fields) members << JsonString(name) + ':' + JsonString(value);
    return '{' + members.join(',') + "}\n";
}

bool FeedbackLog::Append(const FormFields& fields) {
    const QByteArray line = JsonLine(fields);
    const std::lock_guard<std::mutex> lock(mutex_);
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    return file.write(line) == line.size() && file.flush();
}

}  // namespace server
