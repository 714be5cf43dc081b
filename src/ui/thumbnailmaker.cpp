/*
 * Makes list thumbnails on one worker thread at a time and hands them back to this object's
 * thread. Queue appends paths and starts a worker when none runs. The worker drains the queue in
 * lots, each worked in ordered batches whose results go through the mailbox. A generation number,
 * raised by Cancel, tags each lot; work and deliveries of an older generation are skipped, and
 * closing stops the worker before the destructor joins it.
 */
#include "ui/thumbnailmaker.h"

#include <QPainter>

#include "ui/batchedwork.h"
#include "ui/threadmailbox.h"

#include <utility>
#include <vector>

QImage Framed(const QImage& thumbnail, int side) {
    if (thumbnail.isNull()) return {};
    QImage framed(side, side, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    // A picture smaller than the square is not enlarged; for example, a 100x60 picture in a 64
    // square becomes 64x38 and is drawn at (0, 13).
    const QImage fitted =
        thumbnail.width() > side || thumbnail.height() > side
            ? thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : thumbnail;
    QPainter painter(&framed);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    return framed;
}

ThumbnailMaker::ThumbnailMaker(ThumbnailCache cache, int side, qreal devicePixelRatio,
                               QObject* parent)
    : QObject(parent),
      cache_(std::move(cache)),
      side_(qRound(side * devicePixelRatio)),
      devicePixelRatio_(devicePixelRatio),
      mailbox_(new ThreadMailbox(this)) {}

ThumbnailMaker::~ThumbnailMaker() {
    // Raised before the join, so the worker ends at its next check of the queue or of Current.
    closing_ = true;
    if (thread_.joinable()) thread_.join();
}

void ThumbnailMaker::Queue(const QStringList& paths) {
    if (paths.isEmpty()) return;
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        queue_.append(paths);
        // A running worker picks up the new paths in its next round, so no second thread is
        // started.
        if (running_) return;
        running_ = true;
        finished = std::move(thread_);
    }
    // A worker that found the queue empty has said so and is ending.
    if (finished.joinable()) finished.join();
    thread_ = std::thread(&ThumbnailMaker::Run, this);
}

void ThumbnailMaker::Cancel() {
    // Batches already posted are dropped here; any posted later carry the old generation and are
    // dropped when delivered.
    mailbox_->Clear();
    std::lock_guard lock(mutex_);
    queue_.clear();
    // Items of the running lot not yet started come back without a picture.
    ++generation_;
}

// Takes everything queued at once, so files that come in while one lot is
// worked are worked together next, in parallel.
void ThumbnailMaker::Run() {
    for (;;) {
        QStringList paths;
        int generation;
        {
            std::lock_guard lock(mutex_);
            // running_ is cleared under the same lock Queue checks, so paths queued after this
            // point always start a new worker.
            if (closing_ || queue_.isEmpty()) {
                running_ = false;
                return;
            }
            paths = std::exchange(queue_, {});
            // Read together with the paths under the lock, so a Cancel either removed these paths
            // or makes them old.
            generation = generation_;
        }
        Work(paths, generation);
    }
}

void ThumbnailMaker::Work(const QStringList& paths, int generation) {
    RunOrderedInBatches<MadeThumbnail>(
        static_cast<int>(paths.size()),
        [&](int i) {
            MadeThumbnail made{paths[i], {}};
            // A cancelled or closing lot skips the cache; the null picture leaves the entry's icon
            // in place.
            if (!Current(generation)) return made;
            made.picture = Framed(cache_.Thumbnail(paths[i]), side_);
            made.picture.setDevicePixelRatio(devicePixelRatio_);
            return made;
        },
        [this, generation](QList<MadeThumbnail> batch) {
            // The generation is checked again on this object's thread, because Cancel may come
            // after the batch was posted.
            mailbox_->Post([this, generation, batch = std::move(batch)] {
                if (generation == generation_) emit Made(batch);
            });
        },
        [&] { return Current(generation); });
}
