#pragma once

#include <QFrame>

class QLabel;
class QPixmap;

namespace ui {

// A raised panel with an icon at its left edge and a caption, selected by a
// click on it or its icon (or Space, Enter or Return when it has the keyboard focus). Selected,
// it shows the highlight colours and a lowered bevel; otherwise the button
// face, the window-text colour and a raised bevel.
class ChoicePanel : public QFrame {
    Q_OBJECT
public:
    ChoicePanel(const QString& caption, const QPixmap& icon, QWidget* parent);

    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    QLabel* Icon() const { return icon_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* icon_;
    bool selected_ = false;
};

}  // namespace ui
