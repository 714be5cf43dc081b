/*
 * Recognizes project files by the ending of their name.
 */
#include "project/project.h"

namespace project {

bool IsProjectFileName(const QString& path) {
    return path.endsWith(kSuffix, Qt::CaseInsensitive);
}

}  // namespace project
