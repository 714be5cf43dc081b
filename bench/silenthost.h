#pragma once

#include <cstdio>

#include "convert/conversionhost.h"

// A conversion host for benchmarks: answers Yes, prints errors, shows nothing else.
class SilentHost : public ConversionHost {
public:
    int Confirm(const QString&, const QString&) override { return ModalResult::Yes; }
    void ShowInfo(const QString&, const QString&) override {}
    void ShowError(const QString& text, const QString&) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void SetBusy(bool) override {}
    void ProcessPendingEvents() override {}
};
