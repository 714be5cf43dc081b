#include "base/text.h"

namespace base {

QString TrimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ') ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ') --end;
    return text.sliced(begin, end - begin).toString();
}

QString SecondsText(qint64 ms) {
    // 'g' with 15 significant digits drops trailing zeros and the point of
    // whole values; below 10^15 s it never reaches an exponent.
    return QString::number(ms / 1000.0, 'g', 15);
}

}  // namespace base
