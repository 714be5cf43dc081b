#include "ui/imagelistview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>

ImageListView::ImageListView(QWidget* parent) : QTableView(parent) {
    setShowGrid(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideLeft);
    // Tab leaves the list, as in any list box; the arrows move within it.
    setTabKeyNavigation(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The entry lands before the one under the pointer, whichever half the
    // pointer is in; a line drawn below it would say otherwise.
    setDropIndicatorShown(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ShowThumbnails(false);
    horizontalHeader()->setHighlightSections(false);
}

void ImageListView::ShowThumbnails(bool on) {
    // An invalid size is the style's small icon size.
    setIconSize(on ? QSize(kThumbnailSide, kThumbnailSide) : QSize());
    verticalHeader()->setDefaultSectionSize(on ? kThumbnailSide + 4 : fontMetrics().height() + 6);
}

void ImageListView::keyPressEvent(QKeyEvent* event) {
    event->ignore();
    emit KeyDown(event);
    if (!event->isAccepted()) QTableView::keyPressEvent(event);
}

void ImageListView::dragEnterEvent(QDragEnterEvent* event) {
    QTableView::dragEnterEvent(event);
    event->ignore();
    emit DragOver(event);
}

// The base class scrolls near the edges and draws the drop indicator; the
// panel decides whether the drag may drop.
void ImageListView::dragMoveEvent(QDragMoveEvent* event) {
    QTableView::dragMoveEvent(event);
    event->ignore();
    emit DragOver(event);
}

void ImageListView::dropEvent(QDropEvent* event) {
    event->ignore();
    emit Dropped(event);
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
