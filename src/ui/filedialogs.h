#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace ui {

// Files chosen in an open-file dialog; empty when the user cancelled.
// `windowsFilter` is a filter of "description|patterns" pairs such as
// "Image Files|*.png;*.jpg|All Files|*.*"; the first pair is the default.
QStringList ChooseFiles(QWidget* parent, const QString& windowsFilter, bool multiple,
                        const QString& defaultSuffix = {});

// The file named in a save-file dialog that starts at `suggested` (a
// folder, or a file name to offer); the default suffix is added to a name
// typed without one. Empty when the user cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& windowsFilter, const QString& defaultSuffix,
                       const QString& suggested);

// Folders chosen in a folder picker with the given title and accept button,
// starting in `startFolder`; empty when cancelled.
QStringList ChooseFolders(QWidget* parent, const QString& title, const QString& acceptLabel,
                          const QString& startFolder, bool multiple);

// Qt's name filters for a "description|patterns" filter: "Audio Files
// (*.mp3;*.wav)|*.mp3;*.wav" gives "Audio Files (*.mp3 *.wav)". "*.*" means
// every file, also one without an extension, and becomes "*".
QStringList NameFilters(const QString& windowsFilter);

// Test seam: when set, the hook gets every dialog of this file, fully set up
// but not shown, and answers for the user: the chosen paths, or nullopt for
// a cancelled dialog. Pass {} to clear.
using FileDialogHook = std::function<std::optional<QStringList>(QFileDialog& dialog)>;
void SetFileDialogHook(FileDialogHook hook);

}  // namespace ui
