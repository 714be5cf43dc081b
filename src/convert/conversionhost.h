#pragma once

#include <QString>

// Modal results as the message dialog returns them.
namespace ModalResult {
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace ModalResult

// Which stage a conversion's progress report refers to: staging the frames,
// the encoder starting after the last frame (before it reports anything), and
// encoding.
enum class ConversionPhase { Staging, StartingEncoder, Encoding };

// The front end's side of a conversion: questions, message boxes, busy state,
// progress and cancellation. The main window and imagoreel-cli implement it.
class ConversionHost {
public:
    virtual ~ConversionHost() = default;

    // A yes/no question; returns a ModalResult value.
    virtual int Confirm(const QString& text, const QString& caption) = 0;
    virtual void ShowInfo(const QString& text, const QString& caption) = 0;
    virtual void ShowError(const QString& text, const QString& caption) = 0;
    // An error box that also carries details, such as the last lines the
    // encoder printed, for a front end to show on request. The default shows
    // the text alone.
    virtual void ShowErrorWithDetails(const QString& text, const QString& caption,
                                      const QString& details) {
        Q_UNUSED(details);
        ShowError(text, caption);
    }
    virtual void SetBusy(bool on) = 0;
    virtual void ProcessPendingEvents() = 0;

    // Staging: done frames of total frames. StartingEncoder: 0 of the video's
    // length, once. Encoding: milliseconds of video written of the video's
    // total length. Called from the converting thread.
    virtual void ReportProgress(ConversionPhase phase, qint64 done, qint64 total) {
        Q_UNUSED(phase);
        Q_UNUSED(done);
        Q_UNUSED(total);
    }

    // The encoder has ended (or never started): no more progress comes, only
    // the result, whose box should not open over a progress display that
    // still offers to cancel. The busy state lasts until SetBusy(false).
    virtual void ProgressEnded() {}

    // Polled between frames and while the encoder runs; may be called often.
    virtual bool CancelRequested() { return false; }
};
