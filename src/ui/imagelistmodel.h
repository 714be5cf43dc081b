#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <functional>

#include "imagelist/imagefilelist.h"
#include "imagelist/thumbnailmaker.h"
#include "ui/smalliconstore.h"

// The image list as a table: "Image Files" (the path with the file's small
// icon, or its thumbnail while thumbnails are shown), "Width", "Height",
// "Duration" (an entry's own, in milliseconds; empty: the show's). It owns the ImageFileList;
// the view's selection is mirrored into the entries' flags by the panel.
class ImageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kPathColumn, kWidthColumn, kHeightColumn, kDurationColumn, kColumnCount };

    explicit ImageListModel(QObject* parent = nullptr);

    const ImageFileList& List() const { return list_; }
    const SmallIconStore& Icons() const { return icons_; }

    // Appends an entry at the end with the file's small icon.
    void Append(ImageFileEntry entry);
    // Runs an edit of the list (order, membership, flags) as one update.
    void Edit(const std::function<void(ImageFileList&)>& edit);
    void SetSelected(int row, bool selected) { list_.At(row).selected = selected; }
    // Empties the icon store and forgets the thumbnails (the list is empty).
    void ClearIcons();

    // Shows the thumbnails taken so far in place of the icons, or the icons
    // again (the thumbnails are then forgotten). A file without a thumbnail
    // keeps its icon.
    void ShowThumbnails(bool on);
    bool ThumbnailsShown() const { return thumbnailsShown_; }
    void TakeThumbnails(const QList<MadeThumbnail>& batch);
    // How many files have a thumbnail to show.
    int ThumbnailCount() const { return static_cast<int>(thumbnails_.size()); }

    // Whether a drag's data came from this model's own view.
    bool IsOwnDrag(const QMimeData* data) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    ImageFileList list_;
    SmallIconStore icons_;
    QFileIconProvider iconProvider_;
    // For a file removed since its size was learned. Fetching it first thing
    // also loads the icon theme (some 30 ms) while the window is built rather
    // than when the first files come in.
    QIcon fileIcon_;
    bool thumbnailsShown_ = false;
    QHash<QString, QPixmap> thumbnails_;  // by path, while shown
    // Marks drags that start here, so that a drop from another window or
    // another instance of the program is not taken for a reorder.
    QByteArray dragToken_;
};
