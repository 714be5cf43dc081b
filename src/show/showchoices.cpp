/*
 * Derives from a show's choices what the conversion needs to know: whether audio, OpenH264, a
 * high-quality GIF palette or rendered frames are used, and which frame size to encode.
 */
#include "show/showchoices.h"

bool UsesAudio(const ShowChoices& choices) {
    if (IsGif(choices.format)) return false;
    // Spaces and control characters (code 32 and below) do not count, so a path of only blanks
    // means no audio.
    for (QChar c : choices.audioPath)
        if (c.unicode() > 32) return true;
    return false;
}

bool FitsToTrack(const ShowChoices& choices) {
    return UsesAudio(choices) && choices.audioEnd == AudioEnd::FitToTrack;
}

bool UsesOpenH264(const ShowChoices& choices) {
    return !IsGif(choices.format) && choices.encoder == EncoderChoice::OpenH264;
}

bool HighQualityGif(const ShowChoices& choices) {
    return IsGif(choices.format) && choices.gifQuality == GifQuality::High;
}

bool RendersFrames(const ShowChoices& choices) {
    return choices.transition != Transition::None || choices.motion != Motion::None;
}

FrameSize FrameSizeFor(Resolution resolution, FrameSize largest) {
    switch (resolution) {
        case Resolution::Sd:
            return {640, 480};
        case Resolution::Hd:
            return {1280, 720};
        case Resolution::FullHd:
            return {1920, 1080};
        case Resolution::Qhd:
            return {2560, 1440};
        case Resolution::TwoK:
            return {2048, 1080};
        case Resolution::FourK:
            return {3840, 2160};
        case Resolution::Custom:
            // Custom leaves the switch and gets the pictures' largest size.
            break;
    }
    return largest;
}

FrameSize EncodableFrameSize(FrameSize size, VideoFormat format) {
    if (IsGif(format)) return size;
    // Adding width % 2 rounds an odd size up: 641 x 481 becomes 642 x 482.
    return {size.width + size.width % 2, size.height + size.height % 2};
}
