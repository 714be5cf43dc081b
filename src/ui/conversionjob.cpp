#include "ui/conversionjob.h"

#include <exception>

#include "convert/conversionhost.h"
#include "convert/conversionlog.h"

// The host the engine sees on the worker thread.
class ConversionJob::WorkerHost : public ConversionHost {
public:
    explicit WorkerHost(ConversionJob& job) : job_(job) {}

    int Confirm(const QString& text, const QString& caption) override {
        int answer = ModalResult::No;
        job_.CallAndWait([&] {
            if (!job_.quiet_) answer = job_.host_.Confirm(text, caption);
        });
        return answer;
    }
    void ShowInfo(const QString& text, const QString& caption) override {
        job_.CallAndWait([&] {
            if (!job_.quiet_) job_.host_.ShowInfo(text, caption);
        });
    }
    void ShowError(const QString& text, const QString& caption) override {
        job_.CallAndWait([&] {
            if (!job_.quiet_) job_.host_.ShowError(text, caption);
        });
    }
    void ShowErrorWithDetails(const QString& text, const QString& caption,
                              const QString& details) override {
        job_.CallAndWait([&] {
            if (!job_.quiet_) job_.host_.ShowErrorWithDetails(text, caption, details);
        });
    }
    void SetBusy(bool on) override {
        job_.CallAndWait([&] { job_.host_.SetBusy(on); });
    }
    // The window's own event loop runs all the while.
    void ProcessPendingEvents() override {}
    void ReportProgress(ConversionPhase phase, qint64 done, qint64 total) override {
        job_.Post([this, phase, done, total] { job_.host_.ReportProgress(phase, done, total); });
    }
    bool CancelRequested() override { return job_.cancel_; }

private:
    ConversionJob& job_;
};

// The log the engine sees on the worker thread; lines go in the same queue as
// the boxes, so they keep their place, but the worker doesn't wait for them.
class ConversionJob::WorkerLog : public ConversionLog {
public:
    explicit WorkerLog(ConversionJob& job) : job_(job) {}
    void Clear() override {
        job_.Post([this] { job_.log_.Clear(); });
    }
    void AddLine(const QString& text) override {
        job_.Post([this, text] { job_.log_.AddLine(text); });
    }
    void AppendText(const QString& text) override {
        job_.Post([this, text] { job_.log_.AppendText(text); });
    }

private:
    ConversionJob& job_;
};

ConversionJob::ConversionJob(ConversionHost& host, ConversionLog& log, QObject* parent)
    : QObject(parent), host_(host), log_(log) {}

ConversionJob::~ConversionJob() {
    CancelAndWait();
}

void ConversionJob::Start(Inputs inputs) {
    if (IsRunning()) return;
    cancel_ = false;
    quiet_ = false;
    workerDone_ = false;
    failure_.clear();
    worker_ = std::thread([this, inputs = std::move(inputs)] {
        WorkerHost host(*this);
        WorkerLog log(*this);
        ConversionOutcome outcome = ConversionOutcome::Failed;
        QString failure;
        try {
            outcome = RunConversion(inputs.entries, inputs.settings, inputs.companyName,
                                    inputs.productName, host, log, inputs.places);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        std::lock_guard lock(mutex_);
        workerDone_ = true;
        outcome_ = outcome;
        failure_ = failure;
        changed_.notify_all();
        if (!wakePending_) {
            wakePending_ = true;
            QMetaObject::invokeMethod(this, "Service", Qt::QueuedConnection);
        }
    });
}

void ConversionJob::CallAndWait(std::function<void()> run) {
    bool done = false;
    Enqueue({std::move(run), &done});
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done; });
}

void ConversionJob::Post(std::function<void()> run) {
    Enqueue({std::move(run), nullptr});
}

void ConversionJob::Enqueue(Call call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    changed_.notify_all();
    if (!wakePending_) {
        wakePending_ = true;
        QMetaObject::invokeMethod(this, "Service", Qt::QueuedConnection);
    }
}

void ConversionJob::RunCall(Call& call, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    ++showing_;
    call.run();
    --showing_;
    lock.lock();
    if (call.done) *call.done = true;
    changed_.notify_all();
}

void ConversionJob::Service() {
    std::unique_lock lock(mutex_);
    wakePending_ = false;
    // A call may open a box whose loop runs Service again; each call is taken
    // off the queue before it runs, so none runs twice.
    while (!calls_.empty()) {
        Call call = std::move(calls_.front());
        calls_.pop_front();
        RunCall(call, lock);
    }
    lock.unlock();
    EndIfDone();
}

void ConversionJob::CancelAndWait() {
    if (!IsRunning()) return;
    quiet_ = true;
    cancel_ = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !calls_.empty() || workerDone_; });
        while (!calls_.empty()) {
            Call call = std::move(calls_.front());
            calls_.pop_front();
            RunCall(call, lock);
        }
        if (workerDone_) break;
    }
    lock.unlock();
    EndIfDone();
}

void ConversionJob::EndIfDone() {
    ConversionOutcome outcome;
    QString failure;
    {
        std::lock_guard lock(mutex_);
        if (!workerDone_ || !calls_.empty() || !worker_.joinable()) return;
        outcome = outcome_;
        failure = failure_;
    }
    worker_.join();
    if (!failure.isEmpty() && !quiet_) host_.ShowError(failure, QStringLiteral("ERROR"));
    emit Finished(outcome);
}
