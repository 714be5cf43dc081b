#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>

#include "imaging/jpegcodec.h"

// The RGB pixels of a JPEG file (a staged frame, say); empty when it can't be
// read.
inline QByteArray FramePixels(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    JpegReader reader(data);
    if (!reader.ReadHeader()) return {};
    const RgbImage image = reader.Decode();
    return QByteArray(reinterpret_cast<const char*>(image.pixels.data()),
                      qsizetype(image.pixels.size()));
}

// The PSNR of two pictures of the same size as bytes (RGB, say), in dB; 0
// when the sizes differ or there is nothing.
inline double Psnr(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size() || a.isEmpty()) return 0;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const double d =
            double(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]);
        sum += d * d;
    }
    return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}
