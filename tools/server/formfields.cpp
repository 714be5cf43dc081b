/*
 * Decodes a URL-encoded form body into an ordered list of name/value pairs and looks fields up by
 * name. Duplicate names are kept, and a lookup returns the first one.
 */
#include "formfields.h"

#include <QByteArray>

namespace server {
namespace {

QString Decode(QByteArray part) {
    // "+" is replaced before percent-decoding, so an encoded "%2B" still ends up as a literal
    // plus.
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

}  // namespace

FormFields DecodeFormBody(const std::string& body) {
    FormFields fields;
    const QByteArray bytes = QByteArray::fromStdString(body);
    // Without this check, an empty body would split into one empty part and yield a field with an
    // empty name.
    if (bytes.isEmpty()) return fields;
    for (const QByteArray& part : bytes.split('&')) {
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            fields.append({Decode(part), QString()});
        else
            fields.append({Decode(part.left(equals)), Decode(part.mid(equals + 1))});
    }
    return fields;
}

QString FieldValue(const FormFields& fields, const QString& name) {
    for (const auto& [fieldName, value] : fields)
        if (fieldName == name) return value;
    return {};
}

}  // namespace server
