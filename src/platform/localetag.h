#pragma once

#include <QLocale>
#include <QString>

namespace platform {

// The user's locale as its ISO 639 language code, "-" and its ISO 3166
// country code ("en-US"); "xx" when the locale is C/POSIX or either code is
// unknown.
QString GetLocaleTag();

// The tag of `locale`, by the same rule.
QString LocaleTag(const QLocale& locale);

}  // namespace platform
