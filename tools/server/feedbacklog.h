#pragma once

#include <QString>
#include <mutex>

#include "formfields.h"

namespace server {

// Appends each accepted feedback post to a file as one JSON object per line,
// the fields in the order they were posted; nothing else is recorded.
class FeedbackLog {
public:
    explicit FeedbackLog(QString path) : path_(std::move(path)) {}
    // False when the line could not be written.
    bool Append(const FormFields& fields);

private:
    QString path_;
    std::mutex mutex_;
};

// One JSON object, {"name":"value",...}, in the order of `fields`.
QByteArray JsonLine(const FormFields& fields);

}  // namespace server
