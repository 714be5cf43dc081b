#pragma once

#include <QString>
#include <QStringList>

namespace online {

// The lines of a server reply; a line ends at CR LF, a lone CR or a lone LF.
// A break at the very end does not start another line.
QStringList SplitReplyLines(const QString& text);

// The server's announcement as a box shows it: at most kShownCharacters
// characters in at most kShownLines lines, each word broken after
// kShownLineLength characters, and "..." where the text was cut. A text of any
// size gives a box that fits on the screen.
constexpr qsizetype kShownCharacters = 2000;
constexpr qsizetype kShownLines = 20;
constexpr qsizetype kShownLineLength = 80;
QString AnnouncementToShow(const QString& text);

}  // namespace online
