/*
 * Formats a progress report as the window's stage line and as thousandths for its bar.
 */
#include "convert/progresstext.h"

namespace {

// Negative times count as 0. For example, 75000 ms gives "1:15" and 3723000 ms gives "1:02:03".
QString VideoTime(qint64 ms) {
    const qint64 seconds = qMax<qint64>(ms, 0) / 1000;
    const qint64 hours = seconds / 3600;
    const QLatin1Char zero('0');
    if (hours == 0) return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

}  // namespace

QString ProgressText(ConversionPhase phase, qint64 done, qint64 total) {
    if (phase == ConversionPhase::Staging)
        return QStringLiteral("Preparing frames %1 of %2").arg(done).arg(total);
    if (phase == ConversionPhase::StartingEncoder) return QStringLiteral("Starting the encoder…");
    return QStringLiteral("Encoding %1 of %2").arg(VideoTime(done), VideoTime(total));
}

int ProgressPermille(qint64 done, qint64 total) {
    if (total <= 0) return 0;
    // Clamped, so a done beyond total still gives 1000. For example, 300 of 1200 gives 250.
    return int(qBound(qint64(0), done * 1000 / total, qint64(1000)));
}
