#pragma once

#include <QString>
#include <vector>

#include "base/result.h"
#include "convert/conversiontypes.h"
#include "imagelist/addimages.h"
#include "imagelist/imagefilelist.h"
#include "project/project.h"

// Adds a project's entries as AddImageFiles adds files, in order, each with
// its own duration; the files that can't be added are reported and left
// out. Stops as AddImageFiles does.
bool AddProjectEntries(ImageFileList& list, const std::vector<project::Entry>& entries,
                       const AddFailureHandler& onFailure,
                       const std::function<bool()>& stopRequested);

// Saves the list, with each entry's own duration, and the choices as the
// project at path.
base::Result<void> SaveListAsProject(const QString& path, const ImageFileList& list,
                                     const ConversionSettings& choices);
