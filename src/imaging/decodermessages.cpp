#include "imaging/decodermessages.h"

#include <tiffio.h>

#include <QtGlobal>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

thread_local DecoderMessages* current = nullptr;

// Atomic: another thread may already call our handler in the moment
// between its installation and the store of the one it replaced.
std::atomic<QtMessageHandler> previousQtHandler = nullptr;
std::atomic<TIFFErrorHandler> previousTiffError = nullptr;
std::atomic<TIFFErrorHandler> previousTiffWarning = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Fatal messages end the program; they are never swallowed.
    if (type != QtFatalMsg && DecoderMessages::Capture(message)) return;
    if (const QtMessageHandler previous = previousQtHandler) previous(type, context, message);
}

// libtiff's messages: the module and a printf-style text, which often starts
// with the file's name as Qt gives it ("foo").
void OnTiffMessage(TIFFErrorHandler previous, const char* module, const char* format,
                   va_list args) {
    va_list copy;
    va_copy(copy, args);
    char text[512];
    std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    if (!DecoderMessages::CaptureTiff(QString::fromUtf8(text)) && previous) {
        previous(module, format, args);
    }
}

void OnTiffError(const char* module, const char* format, va_list args) {
    OnTiffMessage(previousTiffError, module, format, args);
}

void OnTiffWarning(const char* module, const char* format, va_list args) {
    OnTiffMessage(previousTiffWarning, module, format, args);
}

// The handlers are the process's and stay installed; they pass on whatever
// no capture takes.
void InstallHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        previousQtHandler = qInstallMessageHandler(OnQtMessage);
        previousTiffError = TIFFSetErrorHandler(OnTiffError);
        previousTiffWarning = TIFFSetWarningHandler(OnTiffWarning);
    });
}

}  // namespace

DecoderMessages::DecoderMessages(QString fileName) : fileName_(std::move(fileName)) {
    InstallHandlers();
    current = this;
}

DecoderMessages::~DecoderMessages() {
    current = nullptr;
}

QString DecoderMessages::WithDetails(const QString& reason) const {
    if (messages_.isEmpty()) return reason;
    return reason + QStringLiteral(" (") + messages_.join(QStringLiteral("; ")) + QLatin1Char(')');
}

bool DecoderMessages::Capture(const QString& message) {
    if (!current) return false;
    const QString text = message.trimmed();
    if (!text.isEmpty() && !current->messages_.contains(text)) current->messages_ << text;
    return true;
}

bool DecoderMessages::CaptureTiff(const QString& message) {
    // Qt's TIFF reader opens every device under this name, and libtiff's
    // messages start with it.
    static const QString kPlaceholder = QStringLiteral("foo: ");
    if (!current) return false;
    if (current->fileName_.isEmpty() || !message.startsWith(kPlaceholder)) return Capture(message);
    return Capture(current->fileName_ + QStringLiteral(": ") + message.mid(kPlaceholder.size()));
}
