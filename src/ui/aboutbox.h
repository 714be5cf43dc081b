#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <functional>

#include "about/matrixanimation.h"
#include "about/menuguard.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// Creates the about box over `parent` (the main window) and shows it
// modally; the box frees itself when it closes. For "About..." and the
// toolbar button "About".
void ShowAboutBox(QWidget* parent);

// The about box: a black tool window with the maker's logo, the program icon,
// the product name and version, "OK", "Info" with its drop-down of links and
// the link to the maker's home page. Behind its panel falls the animation of
// about::MatrixAnimation, which this window only paints. Double-clicking the
// program icon slides the panel out to the right and uncovers a hidden
// picture; double-clicking the picture brings the panel back. The box can be
// dragged by its background, its panel and its pictures. It frees itself
// when it closes.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    // `productName` and `version` are shown as "Imagoreel 2.6";
    // `programFolder` is where "License..." looks for license.txt.
    AboutBox(const QString& productName, const QString& version, const QString& programFolder,
             QWidget* parent = nullptr);
    ~AboutBox() override;

    // The tick count in milliseconds that the "Info" menu guard reads
    // (steady clock by default). Tests set their own; {} restores it.
    using TickClock = std::function<quint32()>;
    static void SetTickClock(TickClock clock);

    // Event handlers, public so that tests can drive the timers directly.
    void StepMatrix();
    void SlidePanel();
    void RevealHiddenPicture();
    void HideHiddenPicture();
    void ShowInfoMenu();
    void OpenHomePage();
    void OpenCredits();
    void OpenUninstallHelp();
    void OpenLicense();
    // Renders the pictures for the current device pixel ratio.
    void RenderPictures();

    bool IsEggSliding() const;
    const about::MatrixAnimation& Matrix() const { return matrix_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(const QString& productName, const QString& version);
    void ShowButtonMenu(QAbstractButton* button, QMenu* menu);
    void MarkChangedCells(size_t from);
    bool DragEvent(QEvent* event);
    void CentreInClientArea(QWidget* widget, bool vertically);

    QString programFolder_;
    about::MatrixAnimation matrix_;
    about::MenuGuard menuGuard_;
    QFont matrixFont_;

    QFrame* panel_ = nullptr;
    QLabel* logoLabel_ = nullptr;
    QFrame* iconFrame_ = nullptr;
    QLabel* iconLabel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* infoButton_ = nullptr;
    QLabel* homePageLabel_ = nullptr;
    QFrame* hiddenPanel_ = nullptr;
    QLabel* hiddenPictureLabel_ = nullptr;
    QMenu* infoMenu_ = nullptr;
    QTimer* matrixTimer_ = nullptr;
    QTimer* slideTimer_ = nullptr;

    bool dragging_ = false;
    bool triedSystemMove_ = false;
    QPoint dragFrom_;  // dx, dy: screen position of the mouse at the last drag step
    bool screenHooked_ = false;
};
