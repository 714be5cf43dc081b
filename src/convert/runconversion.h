#pragma once

#include <QString>

#include "convert/conversiontypes.h"
#include "platform/standardpaths.h"

class ConversionHost;
class ConversionLog;
class ImageFileList;

// Where a conversion finds the encoder program and font.ttf, and below which
// folder it makes its working folder. Tests point these elsewhere.
struct ConversionPlaces {
    QString programFolder = platform::ProgramFolder();
    QString appDataFolder = platform::AppDataFolder();
};

// How a conversion ended; everything the user needs to know has been told
// through the host by then. Front ends without a window use it for their
// exit status.
enum class ConversionOutcome { NothingToDo, Declined, Failed, Cancelled, Succeeded };

// Turns the image list into one video file in the destination folder: the
// size question, the working folder, the frames, a unique output name, the
// encoder run and the check of its result. Runs on the calling thread and
// reports only through host and log.
ConversionOutcome RunConversion(const ImageFileList& entries, const ConversionSettings& settings,
                                const QString& companyName, const QString& productName,
                                ConversionHost& host, ConversionLog& log,
                                const ConversionPlaces& places = {});
