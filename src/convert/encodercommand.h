#pragma once

#include <QString>
#include <QStringList>

#include "show/showchoices.h"

// One encoder run: the command text that heads the conversion log, and the
// program name and argument vector that are actually started. Both come from
// the same pieces; no shell ever parses the text, so quotes, dollar signs or
// line breaks inside a path can't change what runs.
struct EncoderCommand {
    QString text;
    QString program;  // bare file name, resolved in the working folder
    QStringList arguments;
};

// The command for a video of exactly frameCount frames (VideoFrameCount of
// the staged images). The video stream ends there; a longer audio track still
// plays to its end unless settings.audioEnd ends it with the video. A GIF
// with settings.gifQuality High gets a palette made from its images.
EncoderCommand BuildEncoderCommand(const ShowChoices& settings, const QString& outputPath,
                                   qint64 frameCount);

// The command for a video whose frames arrive rendered, as a y4m stream on
// the encoder's standard input at the video's frame rate; the audio, codec
// and output pieces are those of BuildEncoderCommand. frameCount is the
// video's length in frames, for the audio's end. A high-quality GIF takes its
// palette from palettePath, made before by BuildPaletteCommand's run: made
// here from the stream, it would need every frame held until the last.
EncoderCommand BuildStreamCommand(const ShowChoices& settings, const QString& outputPath,
                                  qint64 frameCount, const QString& palettePath = {});

// The command that makes a GIF's palette into palettePath (a PNG) from
// frames that arrive as a y4m stream on the encoder's standard input: one
// frame of each picture (RenderPictureFrames).
EncoderCommand BuildPaletteCommand(const QString& palettePath);

// The command that ends the audio again where a rendered video's frames end,
// when pictures left out made it shorter than its stream command planned:
// the video of videoPath as it is (copied, not encoded again) and the audio
// track read afresh, cut and faded after frameCount frames, into outputPath.
EncoderCommand BuildAudioEndCommand(const ShowChoices& settings, const QString& videoPath,
                                    const QString& outputPath, qint64 frameCount);
