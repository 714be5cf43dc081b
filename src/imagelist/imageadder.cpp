#include "imagelist/imageadder.h"

#include <QElapsedTimer>
#include <QTimer>

#include "imagelist/batchedwork.h"
#include "imagelist/folderlisting.h"
#include "platform/filestatus.h"

#include <utility>

namespace {

// The longest stretch of results taken in one turn of the event loop, so
// that the window repaints and answers while many files come in.
constexpr int kTakeMilliseconds = 25;

QStringList FilesToProbe(ImageAdder::Source source, const QStringList& paths) {
    switch (source) {
        case ImageAdder::Source::Folder:
            return ListImageFilesInFolder(paths.value(0));
        case ImageAdder::Source::DroppedFiles: {
            QStringList files;
            for (const QString& path : paths)
                if (!platform::StatusOf(path).isFolder) files.append(path);
            return files;
        }
        case ImageAdder::Source::Files:
            break;
    }
    return paths;
}

}  // namespace

ImageAdder::ImageAdder(QObject* parent) : QObject(parent) {
    connect(&channel_, &base::WorkerChannel::Idle, this, &ImageAdder::UpdateAdding);
}

ImageAdder::~ImageAdder() {
    Cancel();
}

void ImageAdder::Queue(Source source, const QStringList& paths) {
    channel_.Run([this, source, paths] { Work(source, paths); });
    UpdateAdding();
}

void ImageAdder::Cancel() {
    channel_.Cancel();
    channel_.Clear();
    channel_.WaitForWork();
    pending_.clear();
    UpdateAdding();
}

// Worker thread.
void ImageAdder::Work(Source source, const QStringList& paths) {
    const QStringList files = FilesToProbe(source, paths);
    const auto stopRequested = [this] { return channel_.Cancelled(); };
    RunOrderedInBatches<ProbedFile>(
        static_cast<int>(files.size()),
        [&](int i) {
            return ProbedFile{files[i], ProbeImageSize(files[i], stopRequested)};
        },
        [this](QList<ProbedFile> batch) {
            channel_.Post([this, batch = std::move(batch)] { TakeBatch(batch); });
        },
        [&] { return !stopRequested(); });
}

void ImageAdder::TakeBatch(const QList<ProbedFile>& batch) {
    pending_.append(batch);
    TakePending();
}

// A box opened for one file runs a nested event loop in which more batches
// arrive; they wait in pending_ behind that file, so files and boxes keep the
// list order.
void ImageAdder::TakePending() {
    if (taking_) return;
    taking_ = true;
    QElapsedTimer slice;
    slice.start();
    while (!pending_.isEmpty()) {
        if (slice.elapsed() >= kTakeMilliseconds) {
            QTimer::singleShot(0, this, &ImageAdder::TakePending);
            break;
        }
        emit Probed(pending_.takeFirst());
    }
    taking_ = false;
    UpdateAdding();
}

void ImageAdder::UpdateAdding() {
    const bool adding = !channel_.IsIdle() || !pending_.isEmpty() || taking_;
    if (adding == adding_) return;
    adding_ = adding;
    emit AddingChanged(adding);
}
