#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace online {

// `text` without its leading and trailing characters of code 32 or less
// (spaces, line breaks, tabs and other control characters).
QString TrimBlanks(QStringView text);

// The lines of a server reply; a line ends at CR LF, a lone CR or a lone LF.
// A break at the very end does not start another line.
QStringList SplitReplyLines(const QString& text);

}  // namespace online
