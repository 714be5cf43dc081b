#pragma once

#include <QString>

namespace base {

// Why something the user asked for did not happen: the message the user
// reads (as the product words it), the reason the operating system or a
// library gave, and the path or item concerned. Reason and item may be empty.
struct Failure {
    QString message;
    QString reason;
    QString item;

    // The message, and below it the reason when there is one; for boxes and
    // lines that show both.
    QString MessageWithReason() const;
    // A copy that names the given item.
    Failure About(QString concerned) const;
};

bool operator==(const Failure& a, const Failure& b);

}  // namespace base
