/*
 * Finds the extension of a path's file name and matches it against fixed lists of image
 * extensions; both checks go through LowerCaseExtension, so they agree on what counts as an
 * extension.
 */
#include "imaging/imageextensions.h"

#include <array>

using namespace Qt::StringLiterals;

QString LowerCaseExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder name: "a.b/c" has its dot at 1 and its slash
    // at 3, so it has no extension.
    if (dot < 0 || dot < slash) return {};
    QString extension = path.mid(dot);
    // Only A to Z are folded; other letters stay as they are.
    for (QChar& c : extension) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return extension;
}

bool IsSupportedImageFile(const QString& path) {
    static const std::array kSupported = {u".bmp"_s,  u".gif"_s, u".png"_s, u".tif"_s,
                                          u".tiff"_s, u".jpg"_s, u".jpeg"_s};
    const QString extension = LowerCaseExtension(path);
    for (const QString& supported : kSupported) {
        if (extension == supported) return true;
    }
    return false;
}

bool HasJpegExtension(const QString& path) {
    const QString extension = LowerCaseExtension(path);
    return extension == u".jpg"_s || extension == u".jpeg"_s;
}
