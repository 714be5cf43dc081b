#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "base/result.h"
#include "convert/conversiontypes.h"
#include "imagelist/sortorder.h"

// What the command line asked for.
struct CliOptions {
    ConversionSettings settings;
    bool assumeYes = false;
    bool verbose = false;         // print the conversion log as it grows
    QStringList paths;            // image files and folders, in the order given
    QString projectPath;          // a project given in their place (ending in .imagoreel)
    QString saveProjectPath;      // --save-project: the list saved there, not converted
    std::optional<SortKey> sort;  // the order the images then take
    std::optional<quint32> seed;  // for SortKey::Shuffle; none: a new order each time
};

// Parses the arguments (without the program name) over the choices of
// base: an option given replaces its value, one left out keeps it (a
// project's choices are parsed over this way). Relative paths are taken from
// currentFolder, which is also the video's folder unless --dest names one.
// A usage error fails with a one-line reason as the message and no reason; a
// relative path (or no --dest) while the current folder can't be read fails
// with the system's reason.
base::Result<CliOptions> ParseCliOptions(const QStringList& arguments,
                                         const base::Result<QString>& currentFolder,
                                         const ShowChoices& base = {});

// Whether `flag` (--help, --version) is among the options, before any "--"
// after which everything is a path.
bool HasOption(const QStringList& arguments, QLatin1String flag);

// The text of --help.
QString CliUsage();
