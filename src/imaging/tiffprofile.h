#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The ICC profile of a TIFF's first image (its ICC profile tag), read with
// libtiff from the file's bytes; empty when there is none or the data is no
// TIFF. libtiff's messages go where DecoderMessages sends them.
QByteArray TiffIccProfile(QByteArrayView data);
