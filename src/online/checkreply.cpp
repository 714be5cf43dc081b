/*
 * Reads the server's answer to an update check into its version, download address and
 * announcement, taking each from a fixed line of the reply.
 */
#include "online/checkreply.h"

#include <QStringList>

#include "online/extracttagvalue.h"
#include "online/replytext.h"

namespace online {

using namespace Qt::StringLiterals;

std::optional<CheckReply> ParseCheckReply(const QString& text) {
    if (text.startsWith(u"ERROR"_s)) return std::nullopt;
    const QStringList lines = SplitReplyLines(text);
    // Line n of the reply, or empty when the reply is shorter.
    const auto line = [&lines](int n) { return n <= lines.size() ? lines[n - 1] : QString(); };
    const QString result = ExtractTagValue(line(4), u"result"_s);
    if (result != u"0"_s && result != u"1"_s) return std::nullopt;
    return CheckReply{ExtractTagValue(line(1), u"version"_s), ExtractTagValue(line(2), u"url"_s),
                      ExtractTagValue(line(6), u"important"_s)};
}

}  // namespace online
