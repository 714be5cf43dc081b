#pragma once

#include <QFrame>
#include <QString>
#include <QUrl>

class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;

namespace ui {

// Ticks of TNewVer's close timer still to come before it closes itself; 11 at
// program start and never reset.
extern qint64 CloseTicksLeft;

// The update notification: a small frameless window in the top right corner
// of the primary screen that expands into view, names the new version with a
// link to the download, stays on top and closes itself after about eleven
// seconds. Closing only hides it. Dragged by its background, icon and heading.
class TNewVer : public QWidget {
    Q_OBJECT

public:
    // `owner` is the main window: the notification has no taskbar entry of
    // its own and gives the focus back to it. `downloadUrl` as the server named it.
    TNewVer(QWidget* owner, const QString& productName, const QString& serverVersion,
            const QString& downloadUrl);

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Panel3 = nullptr;
    QToolButton* Button1 = nullptr;
    QTimer* TimerStart = nullptr;
    QTimer* TimerClose = nullptr;
    QTimer* TimerLink = nullptr;
    // The 100 ms expand and collapse from and to the centre.
    QPropertyAnimation* Animation = nullptr;

    bool dragging = false;
    int dx = 0;
    int dy = 0;

    void TimerStartTimer();
    void TimerCloseTimer();
    void TimerLinkTimer();
    void Label2Click();
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormMouseDown(QMouseEvent* event);
    void FormMouseMove(QMouseEvent* event);
    void FormMouseUp();
    // The window shrunk to a point at its own centre.
    QRect CentreOf(const QRect& rect) const;

    QWidget* owner_;
    QUrl address_;
};

}  // namespace ui
