/*
 * Grows the one-string log line by line, each line ending in a break.
 */
#include "convert/conversionlog.h"

void TextConversionLog::AddLine(const QString& text) {
    if (!text_.isEmpty() && !text_.endsWith(QLatin1Char('\n'))) text_ += QLatin1Char('\n');
    text_ += text;
    text_ += QLatin1Char('\n');
}
