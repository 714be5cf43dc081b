#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "base/workerchannel.h"
#include "imagelist/thumbnailcache.h"

// One thumbnail as the list shows it, handed from the worker to the
// user-interface thread.
struct MadeThumbnail {
    QString path;
    QImage picture;  // square, the thumbnail centred on transparency; null: keep the icon
};

// Makes the thumbnails of the image list off the user-interface thread:
// through the shared cache (found there, or made and stored), in the order
// queued, several files at a time by the engine's ordered work. The results
// come back on this object's thread through its worker channel, in that
// order, a batch at a time.
class ThumbnailMaker : public QObject {
    Q_OBJECT
public:
    // The pictures handed back are squares of side device-independent pixels
    // at the given device pixel ratio.
    ThumbnailMaker(ThumbnailCache cache, int side, qreal devicePixelRatio,
                   QObject* parent = nullptr);

    void Queue(const QStringList& paths);
    // Drops the queued files and every result not yet handed over; returns at
    // once (a file in progress is finished and thrown away).
    void Cancel();

    // For tests that wait for the worker.
    const base::WorkerChannel& Channel() const { return channel_; }

signals:
    void Made(const QList<MadeThumbnail>& batch);

private:
    void StartWaiting();
    void Work(const QStringList& paths);

    const ThumbnailCache cache_;
    const int side_;  // in pixels
    const qreal devicePixelRatio_;
    // This thread only: files queued while a lot is being worked, worked
    // together next, in parallel.
    QStringList waiting_;
    base::WorkerChannel channel_;  // last: its worker ends before the rest goes
};

// The thumbnail shrunk to fit a side x side square and centred in it on
// transparency, so every row's text starts at the same place.
QImage Framed(const QImage& thumbnail, int side);
