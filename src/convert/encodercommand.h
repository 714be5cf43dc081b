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

// The display seconds per image: durationMs / 1000 in general format, at most
// 15 significant digits, no exponent, no trailing zeros, always "." as the
// decimal separator (ffmpeg reads the rate as a C number).
QString SecondsText(int durationMs);

// True when formatText is "gif" in any ASCII letter case.
bool IsGifFormat(const QString& formatText);

EncoderCommand BuildEncoderCommand(const ConversionSettings& settings, const QString& outputPath);
