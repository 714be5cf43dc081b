#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace server {

using FormFields = QList<QPair<QString, QString>>;

// The fields of an application/x-www-form-urlencoded body in the order they
// came: parts between "&", each split at its first "=" ("+" is a space,
// "%XX" a byte, the bytes UTF-8). A part without "=" is a name with an empty value.
FormFields DecodeFormBody(const std::string& body);

// The value of the first field called `name`, empty when there is none.
QString FieldValue(const FormFields& fields, const QString& name);

}  // namespace server
