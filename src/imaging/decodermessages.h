#pragma once

#include <QString>
#include <QStringList>

// Collects what the image libraries say while this thread decodes a picture,
// so that none of it reaches the terminal: the warnings of Qt's image
// plugins (qWarning and its categories) and libtiff's errors and warnings.
// The capture belongs to the thread that made it, so decodes on several
// worker threads at once each keep their own; messages of a thread without a
// capture go where they went before. Captures may not nest.
class DecoderMessages {
public:
    // fileName: the file being decoded, named in libtiff's messages in place
    // of "foo", the name Qt's TIFF reader gives every file it opens.
    explicit DecoderMessages(QString fileName = {});
    ~DecoderMessages();
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

    // Everything said so far, one message a line, in order.
    const QStringList& Messages() const { return messages_; }
    // reason, followed by what the libraries said, when they said anything:
    // "reason (first message; second message)".
    QString WithDetails(const QString& reason) const;

    // Adds a message to the capture of the calling thread; false when the
    // thread has none.
    static bool Capture(const QString& message);
    // The same for a message of libtiff, which names the file "foo".
    static bool CaptureTiff(const QString& message);

private:
    QString fileName_;
    QStringList messages_;
};
