/*
 * Cuts the encoder's output into lines at every carriage return or line feed, and reads the time
 * field from each one. Feed keeps the unfinished tail between calls. ReadLine only ever moves the
 * position forward.
 */
#include "convert/encoderprogress.h"

#include <QRegularExpression>

bool EncoderProgress::Feed(const QString& text) {
    // Reset on each call, so the result speaks only for this piece.
    moved_ = false;
    pending_ += text;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const QChar c = pending_.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        ReadLine(QStringView(pending_).mid(start, i - start));
        start = i + 1;
    }
    pending_.remove(0, start);
    // Output without line ends is not a status line; don't let it pile up.
    constexpr qsizetype kMaxPending = 4096;
    // Keeps the newest 4096 characters and drops older ones from the front.
    if (pending_.size() > kMaxPending) pending_.remove(0, pending_.size() - kMaxPending);
    return moved_;
}

void EncoderProgress::ReadLine(QStringView line) {
    static const QRegularExpression time(
        QStringLiteral("time=(\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = time.match(line.toString());
    if (!m.hasMatch()) return;
    // time=00:01:02.50 gives 0 + 60000 + 2500 = 62500 ms; adding 0.5 rounds the seconds to the
    // nearest millisecond.
    const qint64 ms = m.capturedView(1).toLongLong() * 3600000 +
                      m.capturedView(2).toLongLong() * 60000 +
                      qint64(m.capturedView(3).toDouble() * 1000.0 + 0.5);
    // An equal or earlier time leaves the position and moved_ unchanged.
    if (ms > positionMs_) {
        positionMs_ = ms;
        moved_ = true;
    }
}
