#include "platform/localetag.h"

namespace platform {

using namespace Qt::StringLiterals;

QString GetLocaleTag() {
    return LocaleTag(QLocale::system());
}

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
