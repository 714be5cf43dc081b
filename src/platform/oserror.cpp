/*
 * Turns a system error code into an exception whose what() is "System error <code>: <text>", or
 * into a base::Failure whose reason is just that text.
 */
#include "platform/oserror.h"

#include <cstring>
#include <string>

namespace platform {
namespace {

std::string Describe(int code) {
    return "System error " + std::to_string(code) + ": " + std::strerror(code);
}

}  // namespace

OsError::OsError(int code) : std::runtime_error(Describe(code)), code_(code) {}

QString OsError::Text() const {
    return QString::fromLocal8Bit(std::strerror(code_));
}

base::Failure OsFailure(int code, const QString& item) {
    return {{}, OsError(code).Text(), item};
}

}  // namespace platform
