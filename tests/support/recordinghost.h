#pragma once

#include "convert/conversionhost.h"

#include <QList>
#include <QString>
#include <functional>

namespace testsupport {

// A ConversionHost that records what a conversion tells it, as lines such as
// "error ERROR|<text>", and answers questions and cancel polls as set up.
class RecordingHost : public ConversionHost {
public:
    struct Progress {
        ConversionPhase phase;
        qint64 done;
        qint64 total;
    };

    int confirmAnswer = ModalResult::Yes;
    // Polled by CancelRequested; cancels when it returns true.
    std::function<bool()> cancelWhen;
    // Called by ProcessPendingEvents and ReportProgress, after they are recorded.
    std::function<void()> onEvents;
    std::function<void(const Progress&)> onProgress;

    QList<QString> calls;
    QList<QString> errors;   // texts of ShowError, in order
    QList<QString> details;  // details of ShowErrorWithDetails, in order
    QList<Progress> progress;
    // The size of calls when ProgressEnded came (the index of the call after
    // it), or -1.
    qsizetype progressEndedAt = -1;

    int Confirm(const QString& text, const QString& caption) override {
        calls.append(QStringLiteral("confirm ") + caption + u'|' + text);
        return confirmAnswer;
    }
    void ShowInfo(const QString& text, const QString& caption) override {
        calls.append(QStringLiteral("info ") + caption + u'|' + text);
    }
    void ShowError(const QString& text, const QString& caption) override {
        calls.append(QStringLiteral("error ") + caption + u'|' + text);
        errors.append(text);
    }
    // Recorded like ShowError, with the details kept apart.
    void ShowErrorWithDetails(const QString& text, const QString& caption,
                              const QString& detail) override {
        ShowError(text, caption);
        details.append(detail);
    }
    void SetBusy(bool on) override {
        calls.append(on ? QStringLiteral("busy on") : QStringLiteral("busy off"));
    }
    void ProcessPendingEvents() override {
        calls.append(QStringLiteral("events"));
        if (onEvents) onEvents();
    }
    void ReportProgress(ConversionPhase phase, qint64 done, qint64 total) override {
        progress.append({phase, done, total});
        if (onProgress) onProgress(progress.last());
    }
    void ProgressEnded() override { progressEndedAt = calls.size(); }
    bool CancelRequested() override { return cancelWhen && cancelWhen(); }
};

}  // namespace testsupport
