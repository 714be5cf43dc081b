#pragma once

#include <QString>
#include <QStringList>

// Keeps the last lines of a program's console output, as a terminal would
// show them: output arrives in arbitrary pieces, and text after a carriage
// return replaces the line it returned to (ffmpeg redraws its status line
// that way), so each line counts once. The scaler's notices about the pixel
// formats it converts, which every run prints, are left out.
class OutputTail {
public:
    explicit OutputTail(int maxLines) : maxLines_(maxLines) {}

    void Feed(const QString& text);
    // The last lines, oldest first, without empty ones.
    QStringList Lines() const;
    // The system's reason for a failed write (a full disk, a quota, a
    // read-only file system, a refused permission) where one of the last lines
    // gives it, as ffmpeg prints it; empty otherwise.
    QString SystemReason() const;

private:
    int maxLines_;
    QStringList lines_;
    QString current_;
};
