#pragma once

#include <QString>

// The video encoder a conversion asks for.
enum class EncoderChoice { OpenH264, Software };

// The common pixel size of every frame of one conversion; both at least 1.
struct FrameSize {
    int width = 1;
    int height = 1;
    bool operator==(const FrameSize&) const = default;
};

// What the main window (or another front end) hands to a conversion.
struct ConversionSettings {
    QString audioPath;
    int durationMs = 1000;  // 1 to 999999999
    QString formatText;     // "MP4", "WEBM", … "GIF"
    int resolutionIndex = 0;
    EncoderChoice encoder = EncoderChoice::OpenH264;
    QString destinationFolder;
};
