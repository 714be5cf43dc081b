/*
 * Formats a date with the system locale's short date pattern.
 */
#include "platform/shortdate.h"

#include <QLocale>

namespace platform {

QString ShortDateText(const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

}  // namespace platform
