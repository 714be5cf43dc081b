#pragma once

#include <QString>
#include <functional>

#include "base/result.h"

// How a check of the audio file that found nothing wrong ended.
enum class AudioChecked { Usable, Cancelled };

// Checks, before any frame is staged, that the audio file can be used: that
// it exists, is a regular file (a named pipe is not opened), can be read, is
// not empty, and holds an audio stream that the encoder program can decode. The path is taken as
// the encoder will take it: exactly as given, a relative one from the working folder. The encoder
// program (a path) is run with an argument vector, no shell, and is ended when cancelRequested says
// so or when it takes longer than a minute. A file that can't be used fails with the reason in
// plain words, naming the path.
base::Result<AudioChecked> CheckAudioFile(const QString& audioPath, const QString& workingFolder,
                                          const QString& encoderProgram,
                                          const std::function<bool()>& cancelRequested);

// How long the audio track of a usable audio file plays, in milliseconds: its
// first audio stream decoded to the end by the encoder program (run as
// CheckAudioFile runs it, but for as long as the track takes: only a cancel
// ends it early), which is exact where a file's header only estimates. Fails
// in plain words, naming the path; a cancel fails with an empty message.
base::Result<qint64> MeasureAudioLength(const QString& audioPath, const QString& workingFolder,
                                        const QString& encoderProgram,
                                        const std::function<bool()>& cancelRequested);
