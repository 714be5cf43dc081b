/*
 * Presents the ImageFileList as a four-column table model. Append adds one row and records an
 * index into the SmallIconStore. Edit wraps any list change in a model reset. Thumbnails are kept
 * in a hash by path and replace the icon in the path column while they are shown. Drags carry a
 * per-model random token, so IsOwnDrag can tell a reorder from a drop that comes from elsewhere.
 */
#include "ui/imagelistmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A private MIME type; mimeTypes lists only this one.
const QString kDragFormat = u"application/x-imagoreel-list-rows"_s;

}  // namespace

ImageListModel::ImageListModel(QObject* parent)
    : QAbstractTableModel(parent),
      fileIcon_(iconProvider_.icon(QAbstractFileIconProvider::File)),
      dragToken_(QUuid::createUuid().toByteArray()) {}

void ImageListModel::Append(ImageFileEntry entry) {
    const QIcon icon = iconProvider_.icon(QFileInfo(entry.path));
    // Falls back to the generic file icon when the provider gives none. The icon index is set on
    // the entry before the row exists, so data can find the icon as soon as the view asks for it.
    entry.iconIndex = icons_.Append(icon.isNull() ? fileIcon_ : icon);
    const int row = list_.Count();
    // The new row is always the last one; the begin/end pair tells the views about it.
    beginInsertRows({}, row, row);
    list_.Append(std::move(entry));
    endInsertRows();
}

void ImageListModel::ClearIcons() {
    // Only the icon store and thumbnails are emptied, not the rows. The caller does this once the
    // list is empty, since entries hold indexes into the store.
    icons_.Clear();
    thumbnails_.clear();
}

void ImageListModel::ShowThumbnails(bool on) {
    thumbnailsShown_ = on;
    // Hiding frees the pixmaps. Showing keeps what is already there and waits for TakeThumbnails.
    if (!on) thumbnails_.clear();
    // One change over the path column's decoration. It is skipped on an empty list, where
    // index(-1, ...) would be invalid.
    if (!list_.IsEmpty())
        emit dataChanged(index(0, kPathColumn), index(list_.Count() - 1, kPathColumn),
                         {Qt::DecorationRole});
}

void ImageListModel::TakeThumbnails(const QList<MadeThumbnail>& batch) {
    // Batches that arrive after thumbnails were hidden are dropped.
    if (!thumbnailsShown_) return;
    for (const MadeThumbnail& made : batch)
        if (!made.picture.isNull()) thumbnails_.insert(made.path, QPixmap::fromImage(made.picture));
    // The rows of a path are not indexed; one change over the column costs the
    // view a repaint of what it shows.
    if (!list_.IsEmpty())
        emit dataChanged(index(0, kPathColumn), index(list_.Count() - 1, kPathColumn),
                         {Qt::DecorationRole});
}

void ImageListModel::Edit(const std::function<void(ImageFileList&)>& edit) {
    // A reset makes the views forget their selection and current index.
    beginResetModel();
    edit(list_);
    endResetModel();
}

bool ImageListModel::IsOwnDrag(const QMimeData* data) const {
    // False for null data; otherwise the drag's bytes must equal this model's token exactly.
    return data && data->data(kDragFormat) == dragToken_;
}

int ImageListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invalid root has rows.
    return parent.isValid() ? 0 : list_.Count();
}

int ImageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ImageListModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes outside the table or with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ImageFileEntry& entry = list_.At(index.row());
    switch (role) {
        case Qt::DisplayRole:
            // Plain digits: the locale's group separators would change the shown size.
            if (index.column() == kWidthColumn) return QString::number(entry.width);
            if (index.column() == kHeightColumn) return QString::number(entry.height);
            if (index.column() == kDurationColumn)
                return entry.durationMs > 0 ? QString::number(entry.durationMs) : QString();
            // The path column.
            return QDir::toNativeSeparators(entry.path);
        case Qt::AccessibleTextRole:
            // In the path column, screen readers get just the file name; other columns read as
            // they are shown.
            if (index.column() == kPathColumn) return QFileInfo(entry.path).fileName();
            return data(index, Qt::DisplayRole);
        case Qt::ToolTipRole:
            if (index.column() == kPathColumn) return QDir::toNativeSeparators(entry.path);
            return {};
        case Qt::DecorationRole:
            if (index.column() != kPathColumn) return {};
            // The thumbnail wins over the icon. It is looked up by path, so duplicate entries of
            // one file share it.
            if (const auto thumbnail = thumbnails_.constFind(entry.path);
                thumbnail != thumbnails_.cend())
                return *thumbnail;
            return icons_.At(entry.iconIndex);
        case Qt::TextAlignmentRole:
            if (index.column() != kPathColumn)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant ImageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kPathColumn:
            return u"Image Files"_s;
        case kWidthColumn:
            return u"Width"_s;
        case kHeightColumn:
            return u"Height"_s;
        case kDurationColumn:
            return u"Duration"_s;
        default:
            return {};
    }
}

Qt::ItemFlags ImageListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Items accept drops so that a drop lands on a row, which ListDropped reads back with indexAt.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled | Qt::ItemNeverHasChildren;
}

QStringList ImageListModel::mimeTypes() const {
    return {kDragFormat};
}

// A drag carries only this model's token: the rows it moves are the
// selection, and no file manager can take it for files to move or copy.
QMimeData* ImageListModel::mimeData(const QModelIndexList& indexes) const {
    // An empty selection starts no drag.
    if (indexes.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(kDragFormat, dragToken_);
    return data;
}
