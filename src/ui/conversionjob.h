#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "convert/conversiontypes.h"
#include "convert/runconversion.h"
#include "imagelist/imagefilelist.h"

class ConversionHost;
class ConversionLog;

// Runs RunConversion on a worker thread, one job at a time, with a host and a
// log that live on the user-interface thread. Every host and log call of the
// worker is carried to that thread in one queue, so questions, boxes and log
// lines keep the engine's order; a question or box holds the worker until it
// is answered, progress and log lines do not. Cancelling is a flag the worker
// polls. The hand-over uses a standard mutex and condition variable, so
// ThreadSanitizer can follow it.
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
    bool IsRunning() const { return worker_.joinable(); }
    // Asks the job to stop; it ends as the engine's cancel does.
    void Cancel() { cancel_ = true; }
    // For closing the window: cancels, asks nothing more (a question answers
    // No, boxes are left out) and returns once the worker has ended. Not to
    // be called while IsShowing(): the worker waits for that call.
    void CancelAndWait();
    // True while a question or box of the job is open on this thread.
    bool IsShowing() const { return showing_ > 0; }

signals:
    void Finished(ConversionOutcome outcome);

private:
    class WorkerHost;
    class WorkerLog;
    struct Call {
        std::function<void()> run;
        bool* done = nullptr;  // set when the worker waits for the call
    };

    // Worker side.
    void CallAndWait(std::function<void()> run);
    void Post(std::function<void()> run);
    void Enqueue(Call call);

    // User-interface side.
    Q_INVOKABLE void Service();
    void RunCall(Call& call, std::unique_lock<std::mutex>& lock);
    void EndIfDone();

    ConversionHost& host_;
    ConversionLog& log_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Call> calls_;
    bool wakePending_ = false;
    bool workerDone_ = false;
    ConversionOutcome outcome_ = ConversionOutcome::NothingToDo;
    QString failure_;  // an error that escaped the engine
    std::atomic<bool> cancel_{false};
    std::atomic<bool> quiet_{false};
    std::thread worker_;
    int showing_ = 0;  // calls running on the user-interface thread
};
