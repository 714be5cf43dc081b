#include "online/feedback.h"

#include <QRegularExpression>

#include "base/text.h"
#include "online/onlinelog.h"
#include "online/replytext.h"

namespace online {

bool IsValidEmail(const QString& address) {
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$"));
    // "$" would also match before a final line feed; the address as a whole must match.
    const QRegularExpressionMatch match = pattern.match(address);
    return match.hasMatch() && match.capturedLength() == address.size();
}

QString FeedbackMessage(FeedbackChoice choice, const QString& text) {
    switch (choice) {
        case FeedbackChoice::Like:
            return QStringLiteral("I like it!\r") + text;
        case FeedbackChoice::Dislike:
            return QStringLiteral("I dislike it!\r") + text;
        case FeedbackChoice::None:
            break;
    }
    return text;
}

QStringList FeedbackFields(const QString& appTitle, const QString& appVersion,
                           const QString& message, const QString& email) {
    QStringList fields{QStringLiteral("cmd=feedback"), QStringLiteral("appname=") + appTitle,
                       QStringLiteral("version=") + appVersion,
                       QStringLiteral("feedback=") + message};
    if (!email.isEmpty()) fields << QStringLiteral("email=") + email;
    return fields;
}

bool IsAcceptedReply(const QString& reply) {
    return base::TrimBlanks(SplitReplyLines(reply).join(QStringLiteral("\r\n"))) ==
           QStringLiteral("OK");
}

ServerTarget FeedbackTarget() {
    return MakerServerTarget(QStringLiteral("/php/feedback.php"), 3000, 3000);
}

bool SendFeedback(const ServerTarget& target, const QStringList& fields) {
    // The window shows the same words for every way the feedback fails to
    // arrive, so why it failed goes to the log only.
    const base::Result<ServerReply> reply = PostToServer(target, fields);
    if (!reply) {
        qCInfo(lcOnline).noquote()
            << "The feedback was not sent:" << reply.Error().MessageWithReason();
        return false;
    }
    // An error page is no acceptance, whatever its text says.
    if (!reply->Succeeded() || !IsAcceptedReply(reply->text)) {
        qCInfo(lcOnline).noquote() << "The server did not accept the feedback: HTTP status"
                                   << reply->status << reply->text;
        return false;
    }
    return true;
}

}  // namespace online
