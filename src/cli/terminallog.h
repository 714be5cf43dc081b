#pragma once

#include "convert/conversionlog.h"

// The conversion log of imagoreel-cli --verbose: kept like TextConversionLog
// and printed on standard error as it grows.
class TerminalLog : public TextConversionLog {
public:
    void AddLine(const QString& text) override;
    void AppendText(const QString& text) override;

private:
    void PrintFrom(qsizetype position);
};
