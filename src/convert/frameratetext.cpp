#include "convert/frameratetext.h"

#include <cmath>

QString FrameRateText(int durationMs, const QLocale& locale) {
    const double seconds = std::max(durationMs, 1) / 1000.0;
    const double rate = 1.0 / seconds;
    // Rounding to 4 significant digits first gives 142.9 for 7 ms, which then
    // shows as 142.90 rather than 142.86.
    const double rounded = QString::number(rate, 'g', 4).toDouble();
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(rounded, 'f', 2) + QStringLiteral(" FPS");
}
