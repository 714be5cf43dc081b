#pragma once

#include <QString>

#include "convert/conversionhost.h"

// The stage line of the progress window for a progress report:
// "Preparing frames 3 of 50", "Starting the encoder…" while the encoder
// starts, or "Encoding 0:12 of 0:51" (video time written of the video's
// length; hours appear from one hour on).
QString ProgressText(ConversionPhase phase, qint64 done, qint64 total);

// How far a report is, in thousandths, 0 to 1000.
int ProgressPermille(qint64 done, qint64 total);
