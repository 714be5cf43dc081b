#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "imagelist/imagefilelist.h"

// The image list of the main window with everything that edits it: the list
// view ListView1 (columns "Image Files", "Width", "Height"), the strip of move
// buttons under it (ButtonUp, ButtonDown, ButtonTop, ButtonBottom), its pop-up
// menu (Open, Open Folder Location..., Properties, Delete Selected, Delete
// All), the Delete key and drag-to-reorder. Files are added off the
// user-interface thread; entries, error boxes ("ERROR") and the count come
// in list order.
class ImageListPanel : public QWidget {
    Q_OBJECT
public:
    explicit ImageListPanel(QWidget* parent = nullptr);
    ~ImageListPanel() override;

    // Adds each file in the given order, with no extension test (Add Files).
    void AddFiles(const QStringList& paths);
    // Adds the supported images directly inside each folder, folder by folder.
    void AddFolders(const QStringList& folders);
    // A drop from the file manager: folders are skipped, files with a
    // supported extension are added in the order dropped, other URLs ignored.
    void DropFiles(const QList<QUrl>& urls);

    // The list as it stands; read on the user-interface thread only (copy it
    // before handing it to another thread).
    const ImageFileList& Entries() const;

    // Whether files are being added; adding continues across calls in order.
    bool IsAdding() const;
    // Stops adding after the file in progress and drops the files still
    // queued; returns when no worker runs any more (for closing the window).
    void CancelAdding();

signals:
    // The status bar text after every add (successful or not) and removal:
    // "0 files", "1 file", "2 files", ...
    void CountTextChanged(const QString& text);
    void AddingChanged(bool adding);
};
