/*
 * Turns queued paths into framed thumbnails on a worker and posts them back in batches. Queue
 * starts a lot only when the channel is free, and later lots start from the channel's Idle signal,
 * so one lot runs at a time. Cancellation is checked for each file and between batches.
 */
#include "imagelist/thumbnailmaker.h"

#include <QPainter>

#include "imagelist/batchedwork.h"

#include <utility>

QImage Framed(const QImage& thumbnail, int side) {
    if (thumbnail.isNull()) return {};
    QImage framed(side, side, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    // Only shrinks: a 64 x 48 thumbnail in a 96 square keeps its size and is drawn at (16, 24).
    const QImage fitted =
        thumbnail.width() > side || thumbnail.height() > side
            ? thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : thumbnail;
    QPainter painter(&framed);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    return framed;
}

// side_ is in device pixels: a side of 64 at ratio 1.5 gives 96.
ThumbnailMaker::ThumbnailMaker(ThumbnailCache cache, int side, qreal devicePixelRatio,
                               QObject* parent)
    : QObject(parent),
      cache_(std::move(cache)),
      side_(qRound(side * devicePixelRatio)),
      devicePixelRatio_(devicePixelRatio) {
    connect(&channel_, &base::WorkerChannel::Idle, this, &ThumbnailMaker::StartWaiting);
}

void ThumbnailMaker::Queue(const QStringList& paths) {
    waiting_.append(paths);
    if (!channel_.IsBusy()) StartWaiting();
}

void ThumbnailMaker::Cancel() {
    waiting_.clear();
    channel_.Cancel();
    channel_.Clear();
}

// One lot at a time: what is queued meanwhile waits for the channel's Idle.
void ThumbnailMaker::StartWaiting() {
    if (waiting_.isEmpty()) return;
    // std::exchange empties waiting_ as the lot moves to the worker, so later Queue calls gather
    // the next lot.
    channel_.Run([this, paths = std::exchange(waiting_, {})] { Work(paths); });
}

// Worker thread.
void ThumbnailMaker::Work(const QStringList& paths) {
    RunOrderedInBatches<MadeThumbnail>(
        static_cast<int>(paths.size()),
        [&](int i) {
            MadeThumbnail made{paths[i], {}};
            // After a cancel, the remaining files come back with null pictures, without touching
            // the cache.
            if (channel_.Cancelled()) return made;
            made.picture = Framed(cache_.Thumbnail(paths[i]), side_);
            made.picture.setDevicePixelRatio(devicePixelRatio_);
            return made;
        },
        [this](QList<MadeThumbnail> batch) {
            channel_.Post([this, batch = std::move(batch)] { emit Made(batch); });
        },
        [this] { return !channel_.Cancelled(); });
}
