#pragma once

#include <QString>
#include <stdexcept>

#include "base/failure.h"

namespace platform {

// An operating-system failure: the system's error code and its message text.
class OsError : public std::runtime_error {
public:
    explicit OsError(int code);

    int Code() const { return code_; }
    // The system's message text for the code, without the code.
    QString Text() const;

private:
    int code_;
};

// A failure the system reported with `code`, about `item`: the reason is the
// system's message text; the message is left to the caller, who knows what
// the user asked for.
base::Failure OsFailure(int code, const QString& item);

}  // namespace platform
