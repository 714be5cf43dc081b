/*
 * Adds a project's entries through AddImageFiles, copying each entry's own values onto the item
 * its file produced, and saves a list with its choices as a project.
 */
#include "cli/cliproject.h"

#include <QStringList>

#include "project/projectfile.h"

bool AddProjectEntries(ImageFileList& list, const std::vector<ShowEntry>& entries,
                       const AddFailureHandler& onFailure,
                       const std::function<bool()>& stopRequested) {
    QStringList paths;
    for (const ShowEntry& entry : entries) paths << entry.path;
    // Called after each file, added or not: a file that was added is last.
    size_t next = 0;
    int count = list.Count();
    const auto afterEach = [&] {
        // The list grew only if the file for entries[next] was added; its item then takes that
        // entry's values.
        if (list.Count() > count)
            static_cast<ShowEntry&>(list.At(list.Count() - 1)) = entries[next];
        count = list.Count();
        ++next;
    };
    return AddImageFiles(list, paths, onFailure, afterEach, stopRequested);
}

base::Result<void> SaveListAsProject(const QString& path, const ImageFileList& list,
                                     const ShowChoices& choices) {
    return project::SaveProjectFile(path, {list.ShowEntries(), choices});
}
