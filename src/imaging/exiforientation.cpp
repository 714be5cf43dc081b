#include "imaging/exiforientation.h"

#include <libexif/exif-data.h>

int ExifOrientationFromApp1(const unsigned char* data, std::size_t size) {
    ExifData* exif = exif_data_new();
    if (!exif) return 1;
    // Read the values as stored; the library's fix-ups would invent entries.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, data, static_cast<unsigned int>(size));
    int orientation = 1;
    // The main image's directory only: a thumbnail's (IFD1) may say otherwise
    // and does not describe the picture.
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data &&
        entry->size >= 2) {
        const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
        if (value >= 1 && value <= 8) orientation = value;
    }
    exif_data_unref(exif);
    return orientation;
}
