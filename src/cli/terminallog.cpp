#include "cli/terminallog.h"

#include <cstdio>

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
    const QByteArray bytes = Text().mid(position).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}
