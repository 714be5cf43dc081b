#pragma once

#include <QString>

// Follows the encoder's console output and extracts how much of the video it
// has written, from the "time=HH:MM:SS.ss" field of ffmpeg's status lines.
// Output arrives in arbitrary pieces, so an unfinished line is kept until
// its end arrives.
class EncoderProgress {
public:
    // Feeds a piece of output; returns true when the position moved.
    bool Feed(const QString& text);
    // Milliseconds of video written so far.
    qint64 PositionMs() const { return positionMs_; }

private:
    void ReadLine(QStringView line);

    QString pending_;
    qint64 positionMs_ = 0;
    bool moved_ = false;
};
