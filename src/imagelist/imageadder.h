#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "base/workerchannel.h"
#include "imaging/imageprobe.h"

// One file whose size was learned (or that was refused), handed from the
// worker to the user-interface thread.
struct ProbedFile {
    QString path;
    base::Result<QSize> probe = base::Failure{};  // until the file was probed
};

// The adding of files to the image list. Requests are worked off the
// user-interface thread in the order queued, each by the engine's ordered
// parallel probing; the results come back on this object's thread through
// its worker channel, a batch at a time, and are handed on one file at a
// time in list order, a slice of the event loop's turn at a time so that the
// window keeps repainting. The worker touches nothing but the files: the list
// itself is changed only by whoever takes the files.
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
    // Drops the queued requests and the files not yet taken, stops the files
    // in progress (a JPEG between rows of its decoding) and returns once the
    // worker has ended.
    void Cancel();
    // Whether files are being added: requests queued or worked, or files
    // still to be taken.
    bool IsAdding() const { return adding_; }

    // For tests that wait for the worker.
    const base::WorkerChannel& Channel() const { return channel_; }

signals:
    // One file, in list order. The receiver may open a modal box: files that
    // come meanwhile wait behind this one.
    void Probed(const ProbedFile& file);
    void AddingChanged(bool adding);

private:
    void Work(Source source, const QStringList& paths);
    void TakeBatch(const QList<ProbedFile>& batch);
    void TakePending();
    void UpdateAdding();

    // This thread only.
    QList<ProbedFile> pending_;  // results not yet taken, in list order
    bool taking_ = false;        // inside TakePending (a box may be open)
    bool adding_ = false;
    base::WorkerChannel channel_;  // last: its worker ends before the rest goes
};
