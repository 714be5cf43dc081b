#include "convert/outputtail.h"

namespace {

// What a terminal shows of a line: the text after its last carriage return
// that was followed by anything, without trailing blanks.
QString Shown(const QString& line) {
    QString text = line;
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text.mid(text.lastIndexOf(QLatin1Char('\r')) + 1);
}

// ffmpeg's scaler tells of every conversion it sets up that it finds no
// fast path ("No accelerated colorspace conversion found from yuv420p to
// bgr8.") or that the staged frames' JPEG pixel format is deprecated ("...
// make sure you did set range correctly", which the JPEG decoder's format
// always brings): a dozen lines that say nothing about the run, and that
// ffmpeg 5.1 can't be kept from printing for JPEG frames without a scaler of
// another library.
bool IsScalerNotice(const QString& line) {
    return line.startsWith(QLatin1String("[swscaler @ 0x"));
}

}  // namespace

void OutputTail::Feed(const QString& text) {
    current_ += text;
    qsizetype start = 0;
    for (qsizetype end; (end = current_.indexOf(QLatin1Char('\n'), start)) >= 0; start = end + 1) {
        const QString line = Shown(current_.mid(start, end - start));
        if (line.trimmed().isEmpty() || IsScalerNotice(line)) continue;
        lines_.append(line);
        if (lines_.size() > maxLines_) lines_.removeFirst();
    }
    current_.remove(0, start);
    // A status line redrawn again and again keeps only its last drawing.
    const qsizetype redrawn = current_.lastIndexOf(QLatin1Char('\r'), current_.size() - 2);
    if (current_.size() > 1 && redrawn >= 0) current_.remove(0, redrawn + 1);
}

QStringList OutputTail::Lines() const {
    QStringList lines = lines_;
    const QString last = Shown(current_);
    if (!last.trimmed().isEmpty() && !IsScalerNotice(last)) lines.append(last);
    while (lines.size() > maxLines_) lines.removeFirst();
    return lines;
}

QString OutputTail::SystemReason() const {
    // ffmpeg runs in the C locale, so it names these in English.
    static const char* const kReasons[] = {
        "No space left on device", "Disk quota exceeded", "File too large",
        "Read-only file system",   "Permission denied",   "Input/output error",
    };
    for (const QString& line : Lines())
        for (const char* reason : kReasons)
            if (line.contains(QLatin1String(reason))) return QString::fromLatin1(reason);
    return {};
}
