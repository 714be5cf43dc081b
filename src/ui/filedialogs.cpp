/*
 * Builds Qt file dialogs for opening files, saving one file and picking folders from a
 * "description|patterns" filter string, and runs all of them through one shared path. Each Choose
 * function sets up a QFileDialog on the stack, turns the filter into Qt name filters with
 * NameFilters and hands the dialog to Run. Run either asks the installed hook or shows the dialog
 * modally and returns its selection. The hook lives in a function-local static, so
 * SetFileDialogHook changes every later dialog until it is cleared.
 */
#include "ui/filedialogs.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QRegularExpression>

namespace ui {
namespace {

// A function-local static, built on first use and shared by Run and SetFileDialogHook.
FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

QStringList Run(QFileDialog& dialog) {
    // The hook is copied before it is called, so a hook that calls SetFileDialogHook does not
    // destroy the function that is running. Its nullopt answer becomes an empty list, the same
    // result as a cancelled dialog.
    if (const FileDialogHook hook = Hook()) return hook(dialog).value_or(QStringList{});
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

QStringList NameFilters(const QString& windowsFilter) {
    // Removes a trailing parenthesised pattern list from a description, so "Audio Files
    // (*.mp3;*.wav)" becomes "Audio Files" and the patterns are not shown twice once the rebuilt
    // list is added. It is static so the expression is compiled once.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = windowsFilter.split(u'|');
    QStringList filters;
    // Walks the parts in pairs. For "Image Files|*.png;*.jpg|All Files|*.*" there are 4 parts, so
    // i takes the values 0 and 2. A last description without patterns is dropped, and an empty
    // filter gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        // SkipEmptyParts keeps a doubled or trailing semicolon from adding an empty pattern.
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
        // For example, "All Files" with "*.*" becomes "All Files (*)".
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

QStringList ChooseFiles(QWidget* parent, const QString& windowsFilter, bool multiple,
                        const QString& defaultSuffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only existing files can be accepted, one file or several.
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFilters(windowsFilter));
    dialog.setDefaultSuffix(defaultSuffix);
    return Run(dialog);
}

QString ChooseSaveFile(QWidget* parent, const QString& windowsFilter, const QString& defaultSuffix,
                       const QString& suggested) {
    QFileDialog dialog(parent, {}, suggested);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(NameFilters(windowsFilter));
    dialog.setDefaultSuffix(defaultSuffix);
    // value(0) gives an empty string when the dialog was cancelled.
    return Run(dialog).value(0);
}

QStringList ChooseFolders(QWidget* parent, const QString& title, const QString& acceptLabel,
                          const QString& startFolder, bool multiple) {
    QFileDialog dialog(parent, title, startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    if (multiple) {
        // The desktop's own dialogs pick one folder only; Qt's dialog can pick
        // several once its views allow it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The views are looked up by object name inside Qt's own dialog. A view that is not found
        // is skipped, and the dialog then keeps single selection.
        for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")})
            if (auto* view = dialog.findChild<QAbstractItemView*>(name))
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    return Run(dialog);
}

void SetFileDialogHook(FileDialogHook hook) {
    Hook() = std::move(hook);
}

}  // namespace ui
