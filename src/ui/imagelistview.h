#pragma once

#include <QTableView>

class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;

// The list view of the image list (report style with grid lines, whole rows
// selected). Keys and drags are handed to the panel through the signals,
// connected directly: a handler accepts the event to take it. Keys it does
// not take get the view's usual handling.
class ImageListView : public QTableView {
    Q_OBJECT
public:
    // The side of a thumbnail in the list, in device-independent pixels.
    static constexpr int kThumbnailSide = 48;

    explicit ImageListView(QWidget* parent = nullptr);

    // Rows as high as a thumbnail, and room for it, or back to text rows.
    void ShowThumbnails(bool on);

signals:
    void KeyDown(QKeyEvent* event);
    // Enter and move: accept the event to let the drag drop here.
    void DragOver(QDragMoveEvent* event);
    void Dropped(QDropEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
