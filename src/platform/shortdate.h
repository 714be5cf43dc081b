#pragma once

#include <QDate>
#include <QString>

namespace platform {

// `date` in the user's short date format ("12/13/26" for en-US).
QString ShortDateText(const QDate& date);

}  // namespace platform
