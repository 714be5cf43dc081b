/*
 * Lets TextConversionLog keep each addition, then prints on standard error only the text that the
 * addition put past the old end.
 */
#include "cli/terminallog.h"

#include <cstdio>

#include "cli/terminalhost.h"

void TerminalLog::AddLine(const QString& text) {
    const qsizetype before = Text().size();
    TextConversionLog::AddLine(text);
    PrintFrom(before);
}

void TerminalLog::AppendText(const QString& text) {
    const qsizetype before = Text().size();
    TextConversionLog::AppendText(text);
    PrintFrom(before);
}

void TerminalLog::PrintFrom(qsizetype position) {
    PrintText(stderr, Text().mid(position));
}
