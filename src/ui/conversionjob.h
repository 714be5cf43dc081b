#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "base/workerchannel.h"
#include "convert/conversiontypes.h"
#include "convert/runconversion.h"
#include "imagelist/imagefilelist.h"

class ConversionHost;
class ConversionLog;

// Runs RunConversion on a worker thread, one job at a time, with a host and a
// log that live on the user-interface thread. Every host and log call of the
// worker goes through the job's worker channel, so questions, boxes and log
// lines keep the engine's order; a question or box holds the worker until it
// is answered, progress and log lines do not. Cancelling raises the
// channel's stop flag, which the engine polls.
class ConversionJob : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        ImageFileList entries;  // a copy: the worker never reads the live list
        ConversionSettings settings;
        QString companyName;
        QString productName;
        ConversionPlaces places;
    };

    ConversionJob(ConversionHost& host, ConversionLog& log, QObject* parent = nullptr);
    // Cancels a running job and waits for it, as CancelAndWait.
    ~ConversionJob() override;

    void Start(Inputs inputs);
    bool IsRunning() const { return running_; }
    // Asks the job to stop; it ends as the engine's cancel does.
    void Cancel() { channel_.Cancel(); }
    // The same, for closing the window without waiting: from now on a
    // question answers No and boxes are left out; Finished comes as ever.
    void CancelQuietly();
    // For closing the window: cancels, asks nothing more (a question answers
    // No, boxes are left out), returns once the worker has ended and the
    // job's last log lines and Finished have come. Not to be called while
    // IsShowing(): the worker waits for that call.
    void CancelAndWait();
    // True while a question or box of the job is open on this thread.
    bool IsShowing() const { return showing_ > 0; }

signals:
    void Finished(ConversionOutcome outcome);

private:
    class WorkerHost;
    class WorkerLog;

    // Worker side: runs call on this thread and waits for it; while the job
    // is being closed the call is left out.
    void Show(const std::function<void()>& call);
    // This thread, after the job's last log line.
    void End(ConversionOutcome outcome, const QString& failure);

    ConversionHost& host_;
    ConversionLog& log_;
    // This thread only.
    bool running_ = false;
    bool quiet_ = false;           // closing: no more boxes, nor an error that escaped the engine
    int showing_ = 0;              // host calls running on this thread
    base::WorkerChannel channel_;  // last: its worker ends before the rest goes
};
