#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/workerchannel.h"
#include "imagelist/imageadder.h"
#include "imagelist/imagefilelist.h"
#include "imagelist/sortorder.h"
#include "imagelist/thumbnailmaker.h"

class QDragMoveEvent;
class QDropEvent;
class QIcon;
class QItemSelection;
class QKeyEvent;
class QMenu;
class QToolButton;
class ImageListModel;
class ImageListView;

// The image list of the main window with everything that edits it: the list
// view ListView (columns "Image Files", "Width", "Height", and "Duration" once
// an image has its own), the strip of move
// buttons under it (ButtonUp, ButtonDown, ButtonTop, ButtonBottom), its pop-up
// menu (Open, Open Folder Location..., Properties, Delete Selected, Delete
// All, Set Duration..., Use Default Duration, Sort By), the Delete key and drag-to-reorder. Files
// are added off the user-interface thread; entries, error boxes ("ERROR") and the count come in
// list order.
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
    // Replaces the list with a project's entries: the adding in progress
    // stops, the list empties, and each entry is checked as Add Files does
    // and added in order with its own duration. A file that can't be added
    // gets no box of its own: EntriesReplaced lists them all once the last
    // entry has come.
    void ReplaceEntries(const std::vector<ImageFileEntry>& entries);

    // The list as it stands; read on the user-interface thread only (copy it
    // before handing it to another thread).
    const ImageFileList& Entries() const;

    // Whether files are being added; adding continues across calls in order.
    bool IsAdding() const;
    // Stops adding after the file in progress and drops the files still
    // queued; returns when no worker runs any more (for closing the window).
    void CancelAdding();

    // Thumbnails in place of the file icons, made in the background in list
    // order for the entries there and every one added; off goes back to the
    // icons at once.
    void ShowThumbnails(bool on);
    bool ThumbnailsShown() const;

    // The show's duration, for the entries without their own: the count's
    // length, the duration dialog's first value.
    void SetDefaultDurationMs(int durationMs);

signals:
    // The status bar text after every add (successful or not), removal and
    // change of a duration: "0 files", "1 file", "2 files", ..., with the
    // show's length once an entry has its own duration ("12 files, 0:48").
    void CountTextChanged(const QString& text);
    // An entry's own duration was set or cleared.
    void DurationsChanged();
    void AddingChanged(bool adding);
    // The entries of ReplaceEntries are all in the list but those refused.
    void EntriesReplaced(const QList<ProbedFile>& refused);

public:
    // The controls, for the window's tab order and for tests.
    ImageListView* ListView() const { return listView_; }
    // The background work, for tests that wait for it.
    const ImageAdder& Adder() const { return adder_; }
    const ThumbnailMaker& Thumbnails() const { return thumbnails_; }
    ImageListModel* Model() const { return model_; }
    QMenu* ContextMenu() const { return contextMenu_; }
    // "Sort By": in the pop-up menu, and for the window's own menu.
    QMenu* SortMenu() const { return sortMenu_; }
    // The sorting by file times in progress, for tests that wait for it.
    const base::WorkerChannel& Sorting() const { return sorting_; }

    // Commands of the move buttons and the pop-up menu.
    void MoveUp();
    void MoveDown();
    void MoveToTop();
    void MoveToBottom();
    void DeleteSelected();
    void DeleteAll();
    void OpenSelected();
    void ShowSelectedInFolder();
    void ShowSelectedProperties();
    // Gives the selected entries their own duration (0: the show's again).
    void SetDurationOfSelected(int durationMs);
    void UseDefaultDurationForSelected();
    // "Set Duration...": asks for the selected entries' duration in a dialog.
    void AskDurationOfSelected();
    // Puts the list in the key's order as one edit. The file times of Date
    // Taken and Date Modified are read on a worker; the order is taken only
    // if the list has not changed meanwhile.
    void SortBy(SortKey key);

private:
    // Adding: the requests go to the adder; AddProbedFile takes each result in list
    // order on this thread.
    void AddFolderFiles(const QString& foldername);
    void AddAllFilesInDir(const QString& dirName);
    void AddProbedFile(const ProbedFile& file);
    void TakeReplacingEntry(const ProbedFile& file);
    void CountChanged();

    // The list view's keys, drags and pop-up menu.
    void ListKeyPressed(QKeyEvent* event);
    void ListDragMoved(QDragMoveEvent* event);
    void ListDropped(QDropEvent* event);
    void ShowContextMenu(const QPoint& pos);

    // The entries' flags mirror the view's selection at all times, so the
    // list edits see it. RunEdit runs one edit as one update and shows the
    // flags it leaves as the selection; the edit returns the row to scroll
    // into view, or -1.
    void RunEdit(const std::function<int(ImageFileList&)>& edit);
    void SelectFromFlags();
    void MirrorSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void ShowFileProperties(const ImageFileEntry& entry);
    QStringList Paths() const;
    void TakeOrder(const QStringList& sortedPaths, const std::vector<int>& order);
    QToolButton* MoveButton(const char* name, const QString& hint, const QIcon& icon,
                            void (ImageListPanel::*handler)());

    ImageListModel* model_;
    ImageListView* listView_;
    QMenu* contextMenu_;
    QMenu* sortMenu_;
    ImageAdder adder_;
    // The entries of ReplaceEntries still to come, in list order, and the
    // files refused so far.
    QList<ImageFileEntry> replacing_;
    QList<ProbedFile> refused_;
    ThumbnailMaker thumbnails_;
    int defaultDurationMs_ = 1000;
    // Reads file times for sorting; last, so that its worker ends first.
    base::WorkerChannel sorting_;
};
