#include "ui/tracklength.h"

#include <QDir>
#include <QFileInfo>

#include "convert/audiocheck.h"

namespace ui {

namespace {

// Long enough to let a typed path settle, short enough not to be noticed.
constexpr int kSettleMs = 300;

}  // namespace

TrackLength::TrackLength(QString encoderProgram, QObject* parent)
    : QObject(parent), encoderProgram_(std::move(encoderProgram)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &TrackLength::Start);
}

void TrackLength::Request(const QString& path) {
    requested_ = path;
    if (!knownPath_.isNull() && knownPath_ == path) {
        emit Measured();
        return;
    }
    settle_.start();
}

std::optional<qint64> TrackLength::Known(const QString& path) const {
    return !knownPath_.isNull() && knownPath_ == path ? knownMs_ : std::nullopt;
}

void TrackLength::Start() {
    worker_.Cancel();
    worker_.Clear();
    worker_.Run([this, path = requested_, program = encoderProgram_] {
        std::optional<qint64> ms;
        // A path that names no file yet is not worth starting the decoder for.
        if (QFileInfo(path).isFile()) {
            const base::Result<qint64> measured = MeasureAudioLength(
                path, QDir::currentPath(), program, [this] { return worker_.Cancelled(); });
            if (measured) ms = *measured;
        }
        worker_.Post([this, path, ms] {
            knownPath_ = path;
            knownMs_ = ms;
            if (path == requested_) emit Measured();
        });
    });
}

}  // namespace ui
