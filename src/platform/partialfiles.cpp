/*
 * Makes and recognizes names ".<name>.<word>.imagoreel-partial", where the word is a random 64-bit
 * number written in base 36 with digits and lowercase letters.
 */
#include "platform/partialfiles.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

const QLatin1String kSuffix(".imagoreel-partial");

}  // namespace

QString PartialFileName(const QString& name) {
    return u'.' + name + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36) +
           kSuffix;
}

bool IsPartialFileOf(const QString& candidate, const QString& name) {
    const QString prefix = u'.' + name + u'.';
    if (!candidate.startsWith(prefix) || !candidate.endsWith(kSuffix)) return false;
    // The word lies between prefix and suffix: for name "a.txt", ".a.txt.k3z.imagoreel-partial"
    // gives "k3z", which passes the check below.
    const QStringView word = QStringView(candidate).sliced(
        prefix.size(), candidate.size() - prefix.size() - kSuffix.size());
    if (word.isEmpty()) return false;
    for (const QChar c : word)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))) return false;
    return true;
}

}  // namespace platform
