#pragma once

#include <QString>
#include <QStringList>

#include "convert/conversiontypes.h"

// One encoder run: the command text that heads the conversion log, and the
// program name and argument vector that are actually started. Both come from
// the same pieces; no shell ever parses the text, so quotes, dollar signs or
// line breaks inside a path can't change what runs.
struct EncoderCommand {
    QString text;
    QString program;  // bare file name, resolved in the working folder
    QStringList arguments;
};

// Milliseconds as seconds (the display time per image, a point in the video):
// ms / 1000 in general format, at most 15 significant digits, no exponent, no
// trailing zeros, always "." as the decimal separator (ffmpeg reads the
// values as C numbers).
QString SecondsText(qint64 ms);

// True when formatText is "gif" in any ASCII letter case.
bool IsGifFormat(const QString& formatText);

// True when the conversion takes an audio track: not for GIF, and only when
// the audio path holds at least one character above a blank.
bool UsesAudio(const ConversionSettings& settings);

// True when the video is encoded with OpenH264 (never for GIF).
bool UsesOpenH264(const ConversionSettings& settings);

// The video's frame rate, fixed by the filter chain.
constexpr int kVideoFramesPerSecond = 25;

// Frames of a video in which each of `images` images stays on screen for
// durationMs: images x duration at 25 frames per second, to the nearest frame
// (half a frame counts as a frame, as ffmpeg's fps filter rounds). 0 when the
// whole is shorter than half a frame.
qint64 VideoFrameCount(qint64 images, int durationMs);

// Frames of a video that lasts lengthMs, rounded as VideoFrameCount rounds.
qint64 VideoFrameCountForLength(qint64 lengthMs);

// The command for a video of exactly frameCount frames (VideoFrameCount of
// the staged images). The video stream ends there; a longer audio track still
// plays to its end unless settings.audioEnd ends it with the video. A GIF
// with settings.gifQuality High gets a palette made from its images.
EncoderCommand BuildEncoderCommand(const ConversionSettings& settings, const QString& outputPath,
                                   qint64 frameCount);

// True when the frames are rendered (a transition or motion is chosen)
// rather than staged as JPEG files.
bool RendersFrames(const ConversionSettings& settings);

// True for a GIF with settings.gifQuality High, which gets a palette made
// from its images.
bool HighQualityGif(const ConversionSettings& settings);

// The command for a video whose frames arrive rendered, as a y4m stream on
// the encoder's standard input at the video's frame rate; the audio, codec
// and output pieces are those of BuildEncoderCommand. frameCount is the
// video's length in frames, for the audio's end. A high-quality GIF takes its
// palette from palettePath, made before by BuildPaletteCommand's run: made
// here from the stream, it would need every frame held until the last.
EncoderCommand BuildStreamCommand(const ConversionSettings& settings, const QString& outputPath,
                                  qint64 frameCount, const QString& palettePath = {});

// The command that makes a GIF's palette into palettePath (a PNG) from
// frames that arrive as a y4m stream on the encoder's standard input: one
// frame of each picture (RenderPictureFrames).
EncoderCommand BuildPaletteCommand(const QString& palettePath);

// The command that ends the audio again where a rendered video's frames end,
// when pictures left out made it shorter than its stream command planned:
// the video of videoPath as it is (copied, not encoded again) and the audio
// track read afresh, cut and faded after frameCount frames, into outputPath.
EncoderCommand BuildAudioEndCommand(const ConversionSettings& settings, const QString& videoPath,
                                    const QString& outputPath, qint64 frameCount);
