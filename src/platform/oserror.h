#pragma once

#include <QString>
#include <stdexcept>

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

}  // namespace platform
