#include "platform/localetag.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

using namespace Qt::StringLiterals;

#ifdef _WIN32
// The thread locale as the program started with it, by its own ISO codes;
// "xx" when the system does not support it or can't name its codes.
QString GetLocaleTag() {
    static const QString tag = [] {
        const LCID locale = ::GetThreadLocale();
        wchar_t language[9] = {};
        wchar_t country[9] = {};
        if (!::IsValidLocale(locale, LCID_SUPPORTED) ||
            ::GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, language, 9) == 0 ||
            ::GetLocaleInfoW(locale, LOCALE_SISO3166CTRYNAME, country, 9) == 0)
            return u"xx"_s;
        return QString::fromWCharArray(language) + u'-' + QString::fromWCharArray(country);
    }();
    return tag;
}
#else
QString GetLocaleTag() {
    return LocaleTag(QLocale::system());
}
#endif

QString LocaleTag(const QLocale& locale) {
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return u"xx"_s;
    const QString language = QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
    const QString territory = QLocale::territoryToCode(locale.territory());
    if (language.isEmpty() || territory.isEmpty() || locale.territory() == QLocale::AnyTerritory)
        return u"xx"_s;
    return language + u'-' + territory;
}

}  // namespace platform
