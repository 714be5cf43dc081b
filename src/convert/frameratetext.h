#pragma once

#include <QLocale>
#include <QString>

// The frame-rate label for a duration of one image in milliseconds: the rate
// 1000 / ms rounded to 4 significant digits, then shown with exactly 2
// decimals, the locale's decimal separator and no group separator, followed
// by " FPS" (7 ms gives "142.90 FPS"). A duration below 1 counts as 1.
QString FrameRateText(int durationMs, const QLocale& locale = QLocale());
