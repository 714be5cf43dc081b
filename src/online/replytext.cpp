/*
 * Splits server replies into lines and cuts an announcement down to what its box shows, counting
 * characters, lines and the length of the current word while copying.
 */
#include "online/replytext.h"

namespace online {

QStringList SplitReplyLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines << text.sliced(start, i - start);
        // CR LF is one break: "a\r\nb" gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines << text.sliced(start);
    return lines;
}

QString AnnouncementToShow(const QString& text) {
    QString shown;
    qsizetype lines = 1;
    qsizetype lineLength = 0;
    for (const QChar c : text) {
        const bool lineBreak = c == u'\n';
        // A space resets lineLength, so it counts only the current word: 81 letters in a row get a
        // break before the 81st.
        if (!lineBreak && lineLength == kShownLineLength && !c.isSpace()) {
            shown += u'\n';  // a word too long for the box
            ++lines;
            lineLength = 0;
        }
        if (shown.size() == kShownCharacters || (lineBreak && lines == kShownLines) ||
            lines > kShownLines)
            return shown.trimmed() + QStringLiteral("...");
        shown += c;
        if (lineBreak) {
            ++lines;
            lineLength = 0;
        } else {
            lineLength = c.isSpace() ? 0 : lineLength + 1;
        }
    }
    return shown;
}

}  // namespace online
