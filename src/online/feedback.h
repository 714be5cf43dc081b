#pragma once

#include <QString>
#include <QStringList>

#include "online/serverpost.h"

namespace online {

enum class FeedbackChoice { None, Like, Dislike };

// True when `address` as a whole matches, case-sensitively,
// ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$
bool IsValidEmail(const QString& address);

// The text sent as "feedback=": "I like it!" or "I dislike it!" and a carriage
// return before `text` when a choice was made, `text` alone otherwise.
QString FeedbackMessage(FeedbackChoice choice, const QString& text);

// The fields of a feedback post, in wire order; "email=" only when `email` is
// not empty.
QStringList FeedbackFields(const QString& appTitle, const QString& appVersion,
                           const QString& message, const QString& email);

// True when the reply, its lines joined with CR LF and trimmed, is exactly "OK".
bool IsAcceptedReply(const QString& reply);

// The feedback path on the maker's server, 3000 ms to connect and to wait.
ServerTarget FeedbackTarget();

// Posts the fields to `target` (secure, then plain once) and judges the reply:
// accepted only with a success status and the text IsAcceptedReply takes.
// Any failure counts as not accepted; why is logged, not returned, as the
// window words every failure the same way.
bool SendFeedback(const ServerTarget& target, const QStringList& fields);

}  // namespace online
