#pragma once

#include <QString>

#include "show/showchoices.h"

// What the main window (or another front end) hands to a conversion: the
// show's choices and the folder the video goes to.
struct ConversionSettings : ShowChoices {
    QString destinationFolder;
};
