#pragma once

#include <QString>
#include <QStringView>

namespace base {

// The text without the blanks (spaces and control characters, everything up
// to U+0020) at either end.
QString TrimBlanks(QStringView text);

}  // namespace base
