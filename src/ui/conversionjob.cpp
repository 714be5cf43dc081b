#include "ui/conversionjob.h"

#include <exception>

#include "convert/conversionhost.h"
#include "convert/conversionlog.h"

// The host the engine sees on the worker thread. It lives on the worker's
// stack, so the calls it posts hold on to the job, not to it.
class ConversionJob::WorkerHost : public ConversionHost {
public:
    explicit WorkerHost(ConversionJob& job) : job_(job) {}

    int Confirm(const QString& text, const QString& caption) override {
        int answer = ModalResult::No;
        job_.Show([&] { answer = job_.host_.Confirm(text, caption); });
        return answer;
    }
    void ShowInfo(const QString& text, const QString& caption) override {
        job_.Show([&] { job_.host_.ShowInfo(text, caption); });
    }
    void ShowError(const QString& text, const QString& caption) override {
        job_.Show([&] { job_.host_.ShowError(text, caption); });
    }
    void ShowErrorWithDetails(const QString& text, const QString& caption,
                              const QString& details) override {
        job_.Show([&] { job_.host_.ShowErrorWithDetails(text, caption, details); });
    }
    // In the same order as the boxes; also while the job is being closed, so
    // the window is left as it was.
    void SetBusy(bool on) override {
        job_.channel_.Post([&job = job_, on] { job.host_.SetBusy(on); });
    }
    // The window's own event loop runs all the while.
    void ProcessPendingEvents() override {}
    void ReportProgress(ConversionPhase phase, qint64 done, qint64 total) override {
        job_.channel_.Post(
            [&job = job_, phase, done, total] { job.host_.ReportProgress(phase, done, total); });
    }
    void ProgressEnded() override {
        job_.channel_.Post([&job = job_] { job.host_.ProgressEnded(); });
    }
    bool CancelRequested() override { return job_.channel_.Cancelled(); }

private:
    ConversionJob& job_;
};

// The log the engine sees on the worker thread; lines go through the same
// channel as the boxes, so they keep their place, but the worker doesn't wait
// for them.
class ConversionJob::WorkerLog : public ConversionLog {
public:
    explicit WorkerLog(ConversionJob& job) : job_(job) {}
    void Clear() override {
        job_.channel_.Post([&job = job_] { job.log_.Clear(); });
    }
    void AddLine(const QString& text) override {
        job_.channel_.Post([&job = job_, text] { job.log_.AddLine(text); });
    }
    void AppendText(const QString& text) override {
        job_.channel_.Post([&job = job_, text] { job.log_.AppendText(text); });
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
    if (running_) return;
    running_ = true;
    quiet_ = false;
    channel_.Run([this, inputs = std::move(inputs)] {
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
        channel_.Post([this, outcome, failure] { End(outcome, failure); });
    });
}

// A dropped call (the owner waits in CancelAndWait), or one after
// CancelQuietly, leaves a question's answer at No and shows nothing.
void ConversionJob::Show(const std::function<void()>& call) {
    channel_.CallAndWait([&] {
        if (quiet_) return;
        ++showing_;
        call();
        --showing_;
    });
}

void ConversionJob::CancelQuietly() {
    if (!running_) return;
    quiet_ = true;
    channel_.Cancel();
}

void ConversionJob::CancelAndWait() {
    if (!running_) return;
    quiet_ = true;
    channel_.Cancel();
    channel_.WaitForWork();
    channel_.DeliverNow();
}

void ConversionJob::End(ConversionOutcome outcome, const QString& failure) {
    running_ = false;
    if (!failure.isEmpty() && !quiet_) host_.ShowError(failure, QStringLiteral("ERROR"));
    emit Finished(outcome);
}
