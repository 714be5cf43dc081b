/*
 * Runs a worker thread that turns queued requests into probed file sizes and sends them back
 * through a ThreadMailbox. Queue appends a request under the mutex and starts a worker only when
 * none is running. Run pops requests until the queue is empty or stop_ is set. Work expands each
 * request into files, probes them in ordered batches, and posts each batch and then RequestDone to
 * the object's thread. Cancel sets stop_, empties the queue, joins the worker and clears any mail
 * not yet delivered.
 */
#include "ui/imageadder.h"

#include "imagelist/folderlisting.h"
#include "platform/filestatus.h"
#include "ui/batchedwork.h"
#include "ui/threadmailbox.h"

#include <utility>
#include <vector>

namespace {

QStringList FilesToProbe(ImageAdder::Source source, const QStringList& paths) {
    switch (source) {
        case ImageAdder::Source::Folder:
            // A Folder request uses only its first path.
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

ImageAdder::ImageAdder(QObject* parent) : QObject(parent), mailbox_(new ThreadMailbox(this)) {}

ImageAdder::~ImageAdder() {
    Cancel();
}

void ImageAdder::Queue(Source source, const QStringList& paths) {
    // A previous worker that has already ended must be joined before thread_ is reassigned,
    // because assigning over a joinable std::thread calls std::terminate.
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({source, paths});
        // A running worker picks up the new request on its next loop, so no second thread is
        // started.
        if (running_) return;
        running_ = true;
        finished = std::move(thread_);
    }
    // A worker that found the queue empty has said so and is ending.
    if (finished.joinable()) finished.join();
    thread_ = std::thread(&ImageAdder::Run, this);
}

void ImageAdder::Cancel() {
    // Set before the lock is taken, so a probe in progress gives up and Run leaves at its next
    // check.
    stop_ = true;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    if (thread_.joinable()) thread_.join();
    // Batches already posted but not yet delivered are dropped with the rest.
    mailbox_->Clear();
    // Cleared only after the join, so requests queued later run normally.
    stop_ = false;
}

void ImageAdder::Run() {
    for (;;) {
        Request request;
        {
            std::lock_guard lock(mutex_);
            // running_ is cleared under the same lock Queue reads it under, so a request queued
            // after this point starts a new worker instead of being stranded.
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
    const bool completed = RunOrderedInBatches<ProbedFile>(
        static_cast<int>(files.size()),
        [&](int i) {
            return ProbedFile{files[i], ProbeImageSize(files[i], [this] { return stop_.load(); })};
        },
        [this](QList<ProbedFile> batch) {
            mailbox_->Post([this, batch = std::move(batch)] { emit Probed(batch); });
        },
        [this] { return !stop_; });
    // A stopped request posts no RequestDone.
    if (!completed) return;
    mailbox_->Post([this] { emit RequestDone(); });
}
