#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <span>

#include "show/showchoices.h"

// The one place that knows how the show's choices are written as text.
// settings.ini keeps each choice by its settings word; a project file and
// imagoreel-cli's options by its file word. The format and the frame size
// are written by their names, as the window lists them ("MP4", "1280 x 720
// (HD)"); a project keeps the frame size by its place in the list instead.

// One value of a choice and the words it is written as.
template <typename T>
struct ChoiceWord {
    T value;
    QStringView settings;  // in settings.ini
    QStringView file;      // in a project file and on imagoreel-cli's command line
};

// Every value of a choice with its words, in the order of the enum, which is
// the order the window lists them in; the first is the default.
template <typename T>
std::span<const ChoiceWord<T>> WordsOf();
template <>
std::span<const ChoiceWord<VideoFormat>> WordsOf<VideoFormat>();
template <>
std::span<const ChoiceWord<Resolution>> WordsOf<Resolution>();
template <>
std::span<const ChoiceWord<EncoderChoice>> WordsOf<EncoderChoice>();
template <>
std::span<const ChoiceWord<ImageFit>> WordsOf<ImageFit>();
template <>
std::span<const ChoiceWord<GifQuality>> WordsOf<GifQuality>();
template <>
std::span<const ChoiceWord<AudioEnd>> WordsOf<AudioEnd>();
template <>
std::span<const ChoiceWord<Transition>> WordsOf<Transition>();
template <>
std::span<const ChoiceWord<Motion>> WordsOf<Motion>();

template <typename T>
QString SettingsWord(T value) {
    for (const ChoiceWord<T>& w : WordsOf<T>())
        if (w.value == value) return w.settings.toString();
    return WordsOf<T>().front().settings.toString();
}

template <typename T>
QString FileWord(T value) {
    for (const ChoiceWord<T>& w : WordsOf<T>())
        if (w.value == value) return w.file.toString();
    return WordsOf<T>().front().file.toString();
}

// The value a settings word stands for; none for a word of no value.
template <typename T>
std::optional<T> FromSettingsWord(QStringView word, Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
    for (const ChoiceWord<T>& w : WordsOf<T>())
        if (w.settings.compare(word, cs) == 0) return w.value;
    return std::nullopt;
}

// The value a file word stands for, in any letter case; none for a word of
// no value.
template <typename T>
std::optional<T> FromFileWord(QStringView word) {
    for (const ChoiceWord<T>& w : WordsOf<T>())
        if (w.file.compare(word, Qt::CaseInsensitive) == 0) return w.value;
    return std::nullopt;
}

// The file words of every value, in order.
template <typename T>
QStringList FileWords() {
    QStringList words;
    for (const ChoiceWord<T>& w : WordsOf<T>()) words << w.file.toString();
    return words;
}

// The name of a format or a frame size, as the window lists it.
QString FormatName(VideoFormat format);
QString ResolutionName(Resolution resolution);

// The output file's extension, without the dot: the format's name in lower case.
QString FormatExtension(VideoFormat format);

// A frame size's place in the list, from 0, as a project keeps it, and the
// size at a place; none for a place outside the list.
int ResolutionIndex(Resolution resolution);
std::optional<Resolution> ResolutionAt(int index);
