/*
 * Joins a failure's message and reason, makes copies about another item, and compares failures
 * field by field.
 */
#include "base/failure.h"

#include <utility>

namespace base {

QString Failure::MessageWithReason() const {
    // When either part is empty the other is returned alone, with no stray line break.
    if (reason.isEmpty()) return message;
    if (message.isEmpty()) return reason;
    return message + u'\n' + reason;
}

Failure Failure::About(QString concerned) const {
    Failure copy = *this;
    copy.item = std::move(concerned);
    return copy;
}

bool operator==(const Failure& a, const Failure& b) {
    return a.message == b.message && a.reason == b.reason && a.item == b.item;
}

}  // namespace base
