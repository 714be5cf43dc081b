#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "base/workerchannel.h"

namespace ui {

// Measures an audio track's length off the user-interface thread, for the
// duration field while the images are fitted to the track. Requests that
// come in quick succession (a path typed letter by letter) are measured once,
// the last one; a measurement asked for again is taken from the last one.
class TrackLength : public QObject {
    Q_OBJECT
public:
    // encoderProgram decodes the track (the program's own, beside it).
    explicit TrackLength(QString encoderProgram, QObject* parent = nullptr);

    // Asks for the length of the track at path; Measured follows once it is
    // known, unless another request comes first.
    void Request(const QString& path);
    // The length of the track at path, once measured; none for a track that
    // could not be measured.
    std::optional<qint64> Known(const QString& path) const;

    // The measuring, for tests that wait for it.
    const base::WorkerChannel& Worker() const { return worker_; }

signals:
    void Measured();

private:
    void Start();

    QString encoderProgram_;
    QTimer settle_;
    QString requested_;
    QString knownPath_;
    std::optional<qint64> knownMs_;
    base::WorkerChannel worker_;  // last, so that its worker ends first
};

}  // namespace ui
