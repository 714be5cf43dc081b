#include "convert/outputtail.h"

namespace {

// What a terminal shows of a line: the text after its last carriage return
// that was followed by anything, without trailing blanks.
QString Shown(const QString& line) {
    QString text = line;
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text.mid(text.lastIndexOf(QLatin1Char('\r')) + 1);
}

}  // namespace

void OutputTail::Feed(const QString& text) {
    current_ += text;
    qsizetype start = 0;
    for (qsizetype end; (end = current_.indexOf(QLatin1Char('\n'), start)) >= 0; start = end + 1) {
        const QString line = Shown(current_.mid(start, end - start));
        if (line.trimmed().isEmpty()) continue;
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
    if (!last.trimmed().isEmpty()) lines.append(last);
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
