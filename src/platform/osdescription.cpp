#include "platform/osdescription.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace platform {

using namespace Qt::StringLiterals;

#ifndef _WIN32
QString GetOSDescription() {
    return OSDescription(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
                         QSysInfo::currentCpuArchitecture());
}
#endif

QString OSDescription(const QString& productName, const QString& kernelVersion,
                      const QString& cpuArchitecture) {
    // "6.1.0-13-amd64": the leading numbers up to the first character that is
    // neither a digit nor a dot.
    static const QRegularExpression leadingNumbers(u"^[0-9.]*"_s);
    const QStringList parts = leadingNumbers.match(kernelVersion).captured().split(u'.');
    const auto number = [&parts](int index) {
        return index < parts.size() ? parts[index].toUInt() : 0u;
    };
    // x86_64, arm64, ia64, mips64, power64, riscv64, sparcv9 (64-bit SPARC).
    const bool wide = cpuArchitecture.endsWith(u"64"_s) || cpuArchitecture == u"sparcv9"_s;
    return u"%1 (Version %2.%3, Build %4, %5)"_s.arg(productName)
        .arg(number(0))
        .arg(number(1))
        .arg(number(2))
        .arg(wide ? u"64-bit Edition"_s : u"32-bit Edition"_s);
}

}  // namespace platform
