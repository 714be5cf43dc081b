#pragma once

#include <QString>

// The record of one conversion: the command, the runner's frame lines and
// everything the encoder printed.
class ConversionLog {
public:
    virtual ~ConversionLog() = default;
    virtual void Clear() = 0;
    // Appends text as a new last line; a line break is put in front when the
    // log does not already end with one. An empty text adds an empty line.
    virtual void AddLine(const QString& text) = 0;
    // Appends text at the very end, unchanged.
    virtual void AppendText(const QString& text) = 0;
};

// A log kept as one string, for imagoreel-cli and the tests; the main window
// has its own over its text pane.
class TextConversionLog : public ConversionLog {
public:
    void Clear() override { text_.clear(); }
    void AddLine(const QString& text) override;
    void AppendText(const QString& text) override { text_ += text; }
    const QString& Text() const { return text_; }

private:
    QString text_;
};
