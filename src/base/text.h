#pragma once

#include <QString>
#include <QStringView>

namespace base {

// The text without the blanks (spaces and control characters, everything up
// to U+0020) at either end.
QString TrimBlanks(QStringView text);

// Milliseconds as seconds (the display time per image, a point in the video):
// ms / 1000 in general format, at most 15 significant digits, no exponent, no
// trailing zeros, always "." as the decimal separator (ffmpeg reads the
// values as C numbers).
QString SecondsText(qint64 ms);

}  // namespace base
