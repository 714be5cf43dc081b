/*
 * Builds the image list widget: a table view over ImageListModel, a strip of move buttons and a
 * context menu, wired to list edits, file adding, thumbnails and sorting. Files come in through
 * ImageAdder. Each probed result is either appended in AddProbedFile or consumed by a pending
 * ReplaceEntries. Every edit goes through RunEdit, which changes the list inside a model reset and
 * then rebuilds the view's selection from the entries' selected flags; MirrorSelection keeps those
 * flags in step as the user selects. CountChanged refreshes the count text and the Duration
 * column, and drops thumbnails and icons once the list is empty.
 */
#include "ui/imagelistpanel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <random>
#include <utility>

#include "imagelist/addimages.h"
#include "imagelist/listediting.h"
#include "imaging/imageextensions.h"
#include "platform/filemanager.h"
#include "ui/desktopopen.h"
#include "ui/filepropertiesdialog.h"
#include "ui/icons.h"
#include "ui/imagelistmodel.h"
#include "ui/imagelistview.h"
#include "ui/messagebox.h"

using namespace Qt::StringLiterals;

ImageListPanel::ImageListPanel(QWidget* parent)
    : QWidget(parent),
      model_(new ImageListModel(this)),
      listView_(new ImageListView(this)),
      contextMenu_(new QMenu(this)),
      sortMenu_(new QMenu(u"Sort By"_s, this)),
      thumbnails_(ThumbnailCache(ThumbnailCache::DefaultRoot()), ImageListView::kThumbnailSide,
                  devicePixelRatioF()) {
    listView_->setObjectName(u"ListView1"_s);
    listView_->setAccessibleName(u"Image Files"_s);
    listView_->setModel(model_);
    QHeaderView* header = listView_->horizontalHeader();
    header->setStretchLastSection(false);
    // The path column takes all the width the fixed-size number columns leave.
    header->setSectionResizeMode(ImageListModel::kPathColumn, QHeaderView::Stretch);
    // Wide enough for the caption and five digits, so the file names get the rest.
    const int sizeColumn = listView_->fontMetrics().horizontalAdvance(u"Height"_s) + 16;
    header->resizeSection(ImageListModel::kWidthColumn, sizeColumn);
    header->resizeSection(ImageListModel::kHeightColumn, sizeColumn);
    // Sized to its own caption plus the same 16-pixel margin as the size columns.
    header->resizeSection(ImageListModel::kDurationColumn,
                          listView_->fontMetrics().horizontalAdvance(u"Duration"_s) + 16);
    // Hidden at the start; CountChanged shows it once an entry has a duration of its own.
    listView_->setColumnHidden(ImageListModel::kDurationColumn, true);
    // selectionChanged carries only the ranges that changed, so the entries' flags are updated
    // step by step rather than rebuilt.
    connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ImageListPanel::MirrorSelection);
    // The view forwards Delete presses, drag moves and drops to the panel, which decides what they
    // do to the list.
    connect(listView_, &ImageListView::KeyDown, this, &ImageListPanel::ListKeyPressed);
    connect(listView_, &ImageListView::DragOver, this, &ImageListPanel::ListDragMoved);
    connect(listView_, &ImageListView::Dropped, this, &ImageListPanel::ListDropped);
    // With a custom policy the view reports the click position in viewport coordinates;
    // ShowContextMenu maps it to the screen.
    listView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listView_, &QWidget::customContextMenuRequested, this,
            &ImageListPanel::ShowContextMenu);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(0, 2, 0, 2);
    strip->setSpacing(2);
    strip->addWidget(
        MoveButton("ButtonUp", u"Up"_s, ui::Icon(ui::AppIcon::MoveUp), &ImageListPanel::MoveUp));
    strip->addWidget(MoveButton("ButtonDown", u"Down"_s, ui::Icon(ui::AppIcon::MoveDown),
                                &ImageListPanel::MoveDown));
    strip->addWidget(MoveButton("ButtonTop", u"Top"_s, ui::Icon(ui::AppIcon::MoveToTop),
                                &ImageListPanel::MoveToTop));
    strip->addWidget(MoveButton("ButtonBottom", u"Bottom"_s, ui::Icon(ui::AppIcon::MoveToBottom),
                                &ImageListPanel::MoveToBottom));
    strip->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(listView_);
    layout->addLayout(strip);

    contextMenu_->setObjectName(u"PopupMenu1"_s);
    // Each action gets an object name, so it can be found by name, and is connected to a member
    // slot of the panel.
    const auto addItem = [this](const char* name, const QString& caption,
                                void (ImageListPanel::*handler)()) {
        QAction* action = contextMenu_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    addItem("Open1", u"Open"_s, &ImageListPanel::OpenSelected);
    addItem("OpenFolderLocation1", u"Open Folder Location..."_s,
            &ImageListPanel::ShowSelectedInFolder);
    addItem("Properties1", u"Properties"_s, &ImageListPanel::ShowSelectedProperties);
    contextMenu_->addSeparator();
    addItem("Delete1", u"Delete Selected"_s, &ImageListPanel::DeleteSelected);
    addItem("DeleteAll1", u"Delete All"_s, &ImageListPanel::DeleteAll);
    contextMenu_->addSeparator();
    addItem("SetDuration1", u"Set Duration..."_s, &ImageListPanel::AskDurationOfSelected);
    addItem("UseDefaultDuration1", u"Use Default Duration"_s,
            &ImageListPanel::UseDefaultDurationForSelected);
    contextMenu_->addSeparator();
    sortMenu_->setObjectName(u"SortBy1"_s);
    // The caption also makes the object name, so "Date Taken" gives "SortByDateTaken1".
    const std::pair<const char*, SortKey> sortKeys[] = {{"Name", SortKey::Name},
                                                        {"Date Taken", SortKey::Taken},
                                                        {"Date Modified", SortKey::Modified},
                                                        {"Reverse Order", SortKey::Reverse},
                                                        {"Shuffle", SortKey::Shuffle}};
    for (const auto& [caption, key] : sortKeys) {
        QAction* action = sortMenu_->addAction(QString::fromLatin1(caption));
        action->setObjectName(u"SortBy"_s + QString::fromLatin1(caption).remove(u' ') + u"1"_s);
        // Captures the key by value, so each action sorts by its own key.
        connect(action, &QAction::triggered, this, [this, key = key] { SortBy(key); });
    }
    contextMenu_->addMenu(sortMenu_);

    // Batches go straight to the model, which ignores them while thumbnails are hidden.
    connect(&thumbnails_, &ThumbnailMaker::Made, this,
            [this](const QList<MadeThumbnail>& batch) { model_->TakeThumbnails(batch); });
    connect(&adder_, &ImageAdder::Probed, this, &ImageListPanel::AddProbedFile);
    connect(&adder_, &ImageAdder::AddingChanged, this, &ImageListPanel::AddingChanged);
}

ImageListPanel::~ImageListPanel() {
    // Joins the adder's worker and drops undelivered batches first, so no probed result arrives
    // while the panel is being torn down.
    CancelAdding();
}

QToolButton* ImageListPanel::MoveButton(const char* name, const QString& hint, const QIcon& icon,
                                        void (ImageListPanel::*handler)()) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    // A fixed 24 by 25 button around a 16-pixel icon keeps the strip compact.
    button->setFixedSize(24, 25);
    connect(button, &QToolButton::clicked, this, handler);
    return button;
}

const ImageFileList& ImageListPanel::Entries() const {
    return model_->List();
}

// Adding

void ImageListPanel::AddFiles(const QStringList& paths) {
    // An empty list queues nothing, so no worker starts for nothing.
    if (!paths.isEmpty()) adder_.Queue(ImageAdder::Source::Files, paths);
}

void ImageListPanel::AddFolders(const QStringList& folders) {
    // One request per folder, worked in the order given.
    for (const QString& folder : folders) AddFolderFiles(folder);
}

void ImageListPanel::AddFolderFiles(const QString& foldername) {
    AddAllFilesInDir(foldername);
}

void ImageListPanel::AddAllFilesInDir(const QString& dirName) {
    adder_.Queue(ImageAdder::Source::Folder, {dirName});
}

// Local files only, with their full names however long; whether a name is a
// folder is learned on the worker, where a slow disk can't stall the window.
void ImageListPanel::DropFiles(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        // Only local files count; other URLs such as web links are skipped.
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        // Only names with a supported image extension are kept. A folder named like an image still
        // passes here and is dropped by the worker under the DroppedFiles source.
        if (IsSupportedImageFile(path)) paths.append(path);
    }
    if (!paths.isEmpty()) adder_.Queue(ImageAdder::Source::DroppedFiles, paths);
}

void ImageListPanel::ReplaceEntries(const std::vector<ImageFileEntry>& entries) {
    // Cancelling first keeps results of earlier requests from being taken for the replacing
    // entries, which TakeReplacingEntry matches purely by order. DeleteAll then empties the list
    // and, through CountChanged, the thumbnails and icons.
    CancelAdding();
    DeleteAll();
    QStringList paths;
    for (const ImageFileEntry& entry : entries) {
        // replacing_ follows the order of paths; each probed result takes the front entry.
        replacing_.append(entry);
        paths.append(entry.path);
    }
    // With nothing to probe no result will come to emit the signal, so it is emitted at once with
    // no refused files.
    if (paths.isEmpty())
        emit EntriesReplaced({});
    else
        adder_.Queue(ImageAdder::Source::Files, paths);
}

// The adder hands over one result for each path of a Files request, in
// order, and nothing was queued before the replacing entries.
void ImageListPanel::TakeReplacingEntry(const ProbedFile& file) {
    // Pairs the result with the saved entry for the same path; AddProbedFile calls this only while
    // replacing_ is non-empty.
    const ImageFileEntry entry = replacing_.takeFirst();
    if (file.probe) {
        // Width and height come from the fresh probe, not from the saved entry.
        model_->Append({ShowEntry(entry), file.probe->width(), file.probe->height()});
        if (model_->ThumbnailsShown()) thumbnails_.Queue({file.path});
    } else {
        // Refused files are collected and handed over together at the end, rather than one message
        // box each as in AddProbedFile.
        refused_.append(file);
    }
    CountChanged();
    // std::exchange hands over the refused list and leaves refused_ empty for the next replace.
    if (replacing_.isEmpty()) emit EntriesReplaced(std::exchange(refused_, {}));
}

void ImageListPanel::AddProbedFile(const ProbedFile& file) {
    // While a replace is pending, every result belongs to it.
    if (!replacing_.isEmpty()) {
        TakeReplacingEntry(file);
        return;
    }
    if (file.probe) {
        model_->Append({{file.path}, file.probe->width(), file.probe->height()});
        if (model_->ThumbnailsShown()) thumbnails_.Queue({file.path});
    } else {
        // Each file that could not be added gets its own error box giving its path and the reason.
        ui::ShowMessageBox(window(), QMessageBox::Critical,
                           AddFailureText(file.path, file.probe.Error().reason), u"ERROR"_s);
    }
    CountChanged();
}

void ImageListPanel::CountChanged() {
    const int count = model_->List().Count();
    emit CountTextChanged(FileCountText(model_->List(), defaultDurationMs_));
    // The Duration column shows only once an image has a duration of its own,
    // so that a list without any looks as it always did.
    const auto& entries = model_->List().Entries();
    // The column is hidden when no entry has a duration above zero.
    listView_->setColumnHidden(ImageListModel::kDurationColumn,
                               std::none_of(entries.begin(), entries.end(),
                                            [](const auto& e) { return e.durationMs > 0; }));
    // On an empty list pending thumbnail work stops and the icon store is emptied, since no entry
    // is left that refers to an icon index.
    if (count == 0) {
        thumbnails_.Cancel();
        model_->ClearIcons();
    }
}

bool ImageListPanel::IsAdding() const {
    return adder_.IsAdding();
}

void ImageListPanel::CancelAdding() {
    // The adder's Cancel joins the worker and clears undelivered batches, so no result for the
    // dropped replace can arrive after these lists are cleared.
    adder_.Cancel();
    replacing_.clear();
    refused_.clear();
}

// Thumbnails

void ImageListPanel::ShowThumbnails(bool on) {
    // Asking for the current state does nothing, so pending thumbnail work is not queued again.
    if (on == model_->ThumbnailsShown()) return;
    model_->ShowThumbnails(on);
    listView_->ShowThumbnails(on);
    // Hiding only cancels pending work; the model has already forgotten the thumbnails.
    if (!on) {
        thumbnails_.Cancel();
        return;
    }
    QStringList paths;
    for (const ImageFileEntry& entry : model_->List().Entries()) paths.append(entry.path);
    // Showing queues every path now in the list; files added later are queued as they arrive in
    // AddProbedFile and TakeReplacingEntry.
    thumbnails_.Queue(paths);
}

bool ImageListPanel::ThumbnailsShown() const {
    return model_->ThumbnailsShown();
}

// Editing

void ImageListPanel::MirrorSelection(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row) model_->SetSelected(row, false);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row) model_->SetSelected(row, true);
}

void ImageListPanel::RunEdit(const std::function<int(ImageFileList&)>& edit) {
    // -1 means there is no row to scroll to.
    int shown = -1;
    model_->Edit([&](ImageFileList& list) { shown = edit(list); });
    // The reset in Edit cleared the view's selection, so it is rebuilt from the flags the edit
    // left.
    SelectFromFlags();
    if (shown >= 0) listView_->scrollTo(model_->index(shown, 0));
}

void ImageListPanel::SelectFromFlags() {
    const ImageFileList& list = model_->List();
    QItemSelection selection;
    const int last = ImageListModel::kColumnCount - 1;
    for (int row = 0; row < list.Count(); ++row) {
        if (!list.At(row).selected) continue;
        // Joins runs of selected rows: with rows 1, 2, 3 and 6 selected this gives the ranges 1 to
        // 3 and 6 to 6, each over every column.
        int end = row;
        while (end + 1 < list.Count() && list.At(end + 1).selected) ++end;
        selection.select(model_->index(row, 0), model_->index(end, last));
        row = end;
    }
    QItemSelectionModel* selectionModel = listView_->selectionModel();
    // This fires selectionChanged, and MirrorSelection writes back the same flags.
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    const int current = list.CurrentIndex();
    if (current >= 0)
        selectionModel->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::NoUpdate);
}

void ImageListPanel::MoveUp() {
    // The move functions return the row to scroll to, so the moved entry stays in view.
    RunEdit(MoveCurrentUp);
}
void ImageListPanel::MoveDown() {
    RunEdit(MoveCurrentDown);
}
void ImageListPanel::MoveToTop() {
    RunEdit(MoveCurrentToTop);
}
void ImageListPanel::MoveToBottom() {
    RunEdit(MoveCurrentToBottom);
}

void ImageListPanel::DeleteSelected() {
    RunEdit([](ImageFileList& list) {
        DeleteSelectedEntries(list);
        return -1;
    });
    // Deleting changes the count, the Duration column and possibly emptiness, so everything
    // derived is refreshed.
    CountChanged();
}

void ImageListPanel::DeleteAll() {
    RunEdit([](ImageFileList& list) {
        list.Clear();
        return -1;
    });
    CountChanged();
}

void ImageListPanel::SetDefaultDurationMs(int durationMs) {
    // An unchanged value skips the recount.
    if (durationMs == defaultDurationMs_) return;
    defaultDurationMs_ = durationMs;
    CountChanged();
}

void ImageListPanel::SetDurationOfSelected(int durationMs) {
    RunEdit([durationMs](ImageFileList& list) {
        // A duration of 0 returns the entries to the show's default, as
        // UseDefaultDurationForSelected uses.
        SetSelectedDurations(list, durationMs);
        return -1;
    });
    CountChanged();
    // Emitted after the count text already reflects the new durations.
    emit DurationsChanged();
}

void ImageListPanel::UseDefaultDurationForSelected() {
    SetDurationOfSelected(0);
}

// Starts from the current entry's own duration, or the show's.
void ImageListPanel::AskDurationOfSelected() {
    const int current = model_->List().CurrentIndex();
    // Without a current entry there is no starting value and no dialog.
    if (current < 0) return;
    QInputDialog dialog(window());
    dialog.setObjectName(u"DurationDialog"_s);
    dialog.setWindowTitle(u"Set Duration"_s);
    dialog.setLabelText(u"Duration of the selected images (ms):"_s);
    dialog.setInputMode(QInputDialog::IntInput);
    // Starts at 1, so the dialog can never set 0, which means the show's default.
    dialog.setIntRange(1, 999999999);
    dialog.setIntValue(ShownDurationMs(model_->List().At(current), defaultDurationMs_));
    if (dialog.exec() != QDialog::Accepted) return;
    SetDurationOfSelected(dialog.intValue());
}

// Delete removes the selection whatever modifier keys are held.
void ImageListPanel::ListKeyPressed(QKeyEvent* event) {
    if (event->key() != Qt::Key_Delete) return;
    // Accepted so the view does not handle the key as well.
    event->accept();
    DeleteSelected();
}

void ImageListPanel::ListDragMoved(QDragMoveEvent* event) {
    // A drag from this list is taken as a move, and a drag with URLs from elsewhere with its
    // proposed action. Anything else is not accepted, so it cannot be dropped.
    if (model_->IsOwnDrag(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// A drag from this list moves the current entry before the entry it is
// dropped on; files from elsewhere are added. The move is done here, so the
// view's own handling after a move (removing rows) finds nothing to remove.
void ImageListPanel::ListDropped(QDropEvent* event) {
    if (model_->IsOwnDrag(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // -1 when dropped below the last row, in which case nothing moves.
        const int target = listView_->indexAt(event->position().toPoint()).row();
        if (target < 0 || model_->List().CurrentIndex() < 0) return;
        RunEdit([target](ImageFileList& list) {
            DropCurrentOnto(list, target);
            return -1;
        });
    } else if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        DropFiles(event->mimeData()->urls());
    }
}

// Sorting

QStringList ImageListPanel::Paths() const {
    QStringList paths;
    for (const ImageFileEntry& entry : model_->List().Entries()) paths << entry.path;
    return paths;
}

void ImageListPanel::SortBy(SortKey key) {
    const QStringList paths = Paths();
    if (key != SortKey::Taken && key != SortKey::Modified) {
        // Name, Reverse and Shuffle are worked out at once on this thread, with a fresh random
        // seed on each call.
        TakeOrder(paths, SortOrder(paths, key, std::random_device()()));
        return;
    }
    // Reading every file's times can take long on a slow disk.
    sorting_.Clear();
    sorting_.Run([this, paths, key] {
        // SortOrder runs off this thread. The post brings the read paths and the order back to
        // this thread, where TakeOrder checks them.
        sorting_.Post([this, paths, order = SortOrder(paths, key)] { TakeOrder(paths, order); });
    });
}

void ImageListPanel::TakeOrder(const QStringList& sortedPaths, const std::vector<int>& order) {
    // Entries added, moved or removed meanwhile: the order is not theirs.
    if (Paths() != sortedPaths) return;
    // order indexes the list as it stood when the paths were read, which the check above
    // guarantees.
    RunEdit([&](ImageFileList& list) {
        ReorderEntries(list, order);
        return -1;
    });
}

void ImageListPanel::ShowContextMenu(const QPoint& pos) {
    // The position is in viewport coordinates, so it is mapped through the viewport, not the view.
    contextMenu_->popup(listView_->viewport()->mapToGlobal(pos));
}

// Shell actions, on the current entry

void ImageListPanel::OpenSelected() {
    const int current = model_->List().CurrentIndex();
    // Opens the current file with the desktop's default program for it.
    if (current >= 0) ui::OpenWithDesktop(QUrl::fromLocalFile(model_->List().At(current).path));
}

void ImageListPanel::ShowSelectedInFolder() {
    const int current = model_->List().CurrentIndex();
    if (current < 0) return;
    // Without a file manager the folder opens with the desktop's default program.
    const QString folder = QFileInfo(model_->List().At(current).path).absolutePath();
    // The folder is worked out now, so the fallback holds its own copy and does not read the list
    // later.
    platform::ShowInFileManager(model_->List().At(current).path,
                                [folder] { ui::OpenWithDesktop(QUrl::fromLocalFile(folder)); });
}

void ImageListPanel::ShowSelectedProperties() {
    const int current = model_->List().CurrentIndex();
    if (current >= 0) ShowFileProperties(model_->List().At(current));
}

void ImageListPanel::ShowFileProperties(const ImageFileEntry& entry) {
    // Without a file manager our own properties dialog shows.
    platform::ShowFileProperties(entry.path, [panel = QPointer(this), entry] {
        if (!panel) return;
        auto* dialog = new FilePropertiesDialog(entry, panel->window());
        // Shown without blocking and deleted when closed, so each request opens its own dialog.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    });
}
