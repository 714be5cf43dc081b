#pragma once

#include <QFrame>
#include <QString>
#include <QUrl>

class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;

namespace ui {

// Ticks of UpdateNotice's close timer still to come before it closes itself; 11 at
// program start and never reset.
extern qint64 CloseTicksLeft;

// The update notification: a small frameless window in the top right corner
// of the primary screen that expands into view, names the new version with a
// link to the download, stays on top and closes itself after about eleven
// seconds. Closing only hides it. Dragged by its background, icon and heading.
class UpdateNotice : public QWidget {
    Q_OBJECT

public:
    // `owner` is the main window: the notification has no taskbar entry of
    // its own and gives the focus back to it. `downloadUrl` as the server named it.
    UpdateNotice(QWidget* owner, const QString& productName, const QString& serverVersion,
                 const QString& downloadUrl);

    QFrame* frame_ = nullptr;
    QLabel* iconLabel_ = nullptr;
    QWidget* textPanel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* linkLabel_ = nullptr;
    QWidget* closePanel_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QTimer* startTimer_ = nullptr;
    QTimer* closeTimer_ = nullptr;
    QTimer* linkTimer_ = nullptr;
    // The 100 ms expand and collapse from and to the centre.
    QPropertyAnimation* zoomAnimation_ = nullptr;

    bool dragging_ = false;
    int dragX_ = 0;
    int dragY_ = 0;

    void ZoomIn();
    void CountDownToClose();
    void HighlightLinkUnderMouse();
    void OpenDownloadPage();
    void CloseNotice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartDrag(QMouseEvent* event);
    void Drag(QMouseEvent* event);
    void EndDrag();
    // The window shrunk to a point at its own centre.
    QRect CentreOf(const QRect& rect) const;

    QWidget* owner_;
    QUrl address_;
};

}  // namespace ui
