#pragma once

#include <cassert>
#include <optional>
#include <utility>

#include "base/failure.h"

namespace base {

// Either a value or the Failure that stands in its place. An expected
// failure comes back as a Result, never as an exception, and a function that
// returns one does not also throw.
//
//     Result<QImage> image = Decode(path);
//     if (!image) return image.Error();      // passed on to the caller
//     Use(*image);
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    const T& Value() const& {
        assert(Ok());
        return *value_;
    }
    T& Value() & {
        assert(Ok());
        return *value_;
    }
    T&& Value() && {
        assert(Ok());
        return std::move(*value_);
    }
    const T& operator*() const& { return Value(); }
    T& operator*() & { return Value(); }
    T&& operator*() && { return std::move(*this).Value(); }
    const T* operator->() const { return &Value(); }
    T* operator->() { return &Value(); }

    // The value, or fallback when there is none.
    T ValueOr(T fallback) const& { return Ok() ? *value_ : std::move(fallback); }

    // Only when !Ok().
    const Failure& Error() const& {
        assert(!Ok());
        return failure_;
    }

private:
    std::optional<T> value_;
    Failure failure_;
};

// The result of an action: done, or the Failure that stopped it.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }

    // Only when !Ok().
    const Failure& Error() const& {
        assert(!Ok());
        return failure_;
    }

private:
    bool failed_ = false;
    Failure failure_;
};

// An action that succeeded, for the readability of `return Done();`.
inline Result<void> Done() {
    return {};
}

}  // namespace base
