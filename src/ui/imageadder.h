#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "imagelist/imageprobe.h"

class ThreadMailbox;

// One file whose size was learned (or that was refused), handed from the
// worker to the user-interface thread.
struct ProbedFile {
    QString path;
    base::Result<QSize> probe = base::Failure{};  // until the file was probed
};

// Learns the sizes of files to add off the user-interface thread. Requests
// are worked in the order queued, each by the engine's ordered parallel
// probing; the results come back on this object's thread through queued
// calls, in list order, a batch at a time. The worker touches nothing but its
// request queue and the files: the list itself is changed only by whoever
// takes the batches.
class ImageAdder : public QObject {
    Q_OBJECT
public:
    enum class Source {
        Files,         // every path is probed, whatever its extension
        DroppedFiles,  // folders among the paths are skipped
        Folder,        // one folder: its supported images in natural name order
    };

    explicit ImageAdder(QObject* parent = nullptr);
    ~ImageAdder() override;

    void Queue(Source source, const QStringList& paths);
    // Drops the queued requests and the batches not yet taken, stops the
    // files in progress (a JPEG between rows of its decoding) and returns
    // once the worker has ended.
    void Cancel();

signals:
    void Probed(const QList<ProbedFile>& batch);
    // After the last batch of one queued request.
    void RequestDone();

private:
    struct Request {
        Source source;
        QStringList paths;
    };

    void Run();
    void Work(const Request& request);

    std::mutex mutex_;
    std::deque<Request> queue_;  // guarded by mutex_
    bool running_ = false;       // guarded by mutex_
    std::atomic<bool> stop_{false};
    std::thread thread_;      // started and joined on this object's thread only
    ThreadMailbox* mailbox_;  // results on their way to this object's thread
};
