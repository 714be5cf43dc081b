#pragma once

#include <QString>
#include <vector>

#include "base/result.h"
#include "imagelist/addimages.h"
#include "imagelist/imagefilelist.h"
#include "show/showentry.h"

// Adds a project's entries as AddImageFiles adds files, in order, each with
// what it has of its own (its duration); the files that can't be added are reported and left
// out. Stops as AddImageFiles does.
bool AddProjectEntries(ImageFileList& list, const std::vector<ShowEntry>& entries,
                       const AddFailureHandler& onFailure,
                       const std::function<bool()>& stopRequested);

// Saves the list, with each entry's own duration, and the choices as the
// project at path.
base::Result<void> SaveListAsProject(const QString& path, const ImageFileList& list,
                                     const ShowChoices& choices);
