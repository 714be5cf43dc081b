#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

#include "imagelist/thumbnailcache.h"

class ThreadMailbox;

// One thumbnail as the list shows it, handed from the worker to the
// user-interface thread.
struct MadeThumbnail {
    QString path;
    QImage picture;  // square, the thumbnail centred on transparency; null: keep the icon
};

// Makes the thumbnails of the image list off the user-interface thread:
// through the shared cache (found there, or made and stored), in the order
// queued, several files at a time by the engine's ordered work. The results
// come back on this object's thread through queued calls, in that order, a
// batch at a time.
class ThumbnailMaker : public QObject {
    Q_OBJECT
public:
    // The pictures handed back are squares of side device-independent pixels
    // at the given device pixel ratio.
    ThumbnailMaker(ThumbnailCache cache, int side, qreal devicePixelRatio,
                   QObject* parent = nullptr);
    ~ThumbnailMaker() override;

    void Queue(const QStringList& paths);
    // Drops the queued files and every result not yet handed over; returns at
    // once (a file in progress is finished and thrown away).
    void Cancel();

signals:
    void Made(const QList<MadeThumbnail>& batch);

private:
    void Run();
    void Work(const QStringList& paths, int generation);
    bool Current(int generation) const { return generation == generation_ && !closing_; }

    const ThumbnailCache cache_;
    const int side_;  // in pixels
    const qreal devicePixelRatio_;
    std::mutex mutex_;
    QStringList queue_;     // guarded by mutex_
    bool running_ = false;  // guarded by mutex_
    // Raised by Cancel (under mutex_): work and results of an older one are dropped.
    std::atomic<int> generation_{0};
    std::atomic<bool> closing_{false};
    std::thread thread_;      // started and joined on this object's thread only
    ThreadMailbox* mailbox_;  // batches on their way to this object's thread
};

// The thumbnail shrunk to fit a side x side square and centred in it on
// transparency, so every row's text starts at the same place.
QImage Framed(const QImage& thumbnail, int side);
