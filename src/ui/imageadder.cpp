#include "ui/imageadder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include "imagelist/folderlisting.h"
#include "imagelist/orderedwork.h"

#include <utility>
#include <vector>

namespace {

// How often at most a batch goes to the user-interface thread: often enough
// for the count to move smoothly, seldom enough to keep its work small.
constexpr int kBatchMilliseconds = 40;

QStringList FilesToProbe(ImageAdder::Source source, const QStringList& paths) {
    switch (source) {
        case ImageAdder::Source::Folder:
            return ListImageFilesInFolder(paths.value(0));
        case ImageAdder::Source::DroppedFiles: {
            QStringList files;
            for (const QString& path : paths)
                if (!QFileInfo(path).isDir()) files.append(path);
            return files;
        }
        case ImageAdder::Source::Files:
            break;
    }
    return paths;
}

}  // namespace

ImageAdder::ImageAdder(QObject* parent) : QObject(parent) {}

ImageAdder::~ImageAdder() {
    Cancel();
}

void ImageAdder::Queue(Source source, const QStringList& paths) {
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({source, paths});
        if (running_) return;
        running_ = true;
        finished = std::move(thread_);
    }
    // A worker that found the queue empty has said so and is ending.
    if (finished.joinable()) finished.join();
    thread_ = std::thread(&ImageAdder::Run, this);
}

void ImageAdder::Cancel() {
    stop_ = true;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    if (thread_.joinable()) thread_.join();
    // Batches already posted but not yet delivered are dropped with the rest.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    stop_ = false;
}

void ImageAdder::Run() {
    for (;;) {
        Request request;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || queue_.empty()) {
                running_ = false;
                return;
            }
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        Work(request);
    }
}

void ImageAdder::Work(const Request& request) {
    const QStringList files = FilesToProbe(request.source, request.paths);
    std::vector<ImageProbe> probes(files.size());
    QList<ProbedFile> batch;
    QElapsedTimer sinceSent;
    sinceSent.start();
    const auto send = [&] {
        if (batch.isEmpty()) return;
        QMetaObject::invokeMethod(
            this, [this, batch = std::exchange(batch, {})] { emit Probed(batch); },
            Qt::QueuedConnection);
        sinceSent.restart();
    };
    const bool completed = RunOrdered(
        static_cast<int>(files.size()), 0, [&](int i) { probes[i] = ProbeImageSize(files[i]); },
        [&](int i) {
            batch.append({files[i], std::move(probes[i])});
            if (sinceSent.elapsed() >= kBatchMilliseconds) send();
        },
        [&] {
            // Polled while waiting for the next file: what is ready goes out.
            if (sinceSent.elapsed() >= kBatchMilliseconds) send();
            return !stop_;
        });
    if (!completed || stop_) return;
    send();
    QMetaObject::invokeMethod(
        this, [this] { emit RequestDone(); }, Qt::QueuedConnection);
}
