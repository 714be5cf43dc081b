/*
 * Empties a folder depth-first, removing files and links and recursing into real subfolders, then
 * removes the folder itself, ignoring each failed removal.
 */
#include "convert/deletefoldertree.h"

#include <QDir>
#include <QFileInfo>

void DeleteFolderTree(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists()) return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            DeleteFolderTree(entry.filePath());
        } else {
            QFile::remove(entry.filePath());
        }
    }
    // rmdir only removes an empty folder, so a leftover entry leaves this folder in place.
    dir.rmdir(dir.absolutePath());
}
