#include "ui/aboutbox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <chrono>

#include "about/identity.h"
#include "about/weblinks.h"
#include "platform/standardpaths.h"
#include "ui/desktopopen.h"
#include "ui/enterpressesbutton.h"
#include "ui/messagebox.h"
#include "ui/svgpicture.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kClientSize(446, 374);
constexpr QSize kLogoSize(344, 105);
constexpr QSize kIconSize(32, 32);
constexpr QSize kEggSize(320, 214);
constexpr QSize kArrowSize(16, 16);
constexpr int kSlideStep = 5;
// Lime green of the home page link.
const QColor kLinkColor(0, 255, 0);

quint32 SteadyTickCount() {
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

AboutBox::TickClock& Clock() {
    static AboutBox::TickClock clock;
    return clock;
}

quint32 TickNow() {
    return Clock() ? Clock()() : SteadyTickCount();
}

QFont PixelFont(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

// Black with white text, whatever the style's own colours.
void MakeBlack(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Link, kLinkColor);
    palette.setColor(QPalette::LinkVisited, kLinkColor);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

template <typename T>
T* Named(T* widget, const char* objectName, const QString& accessibleName) {
    widget->setObjectName(QLatin1StringView(objectName));
    widget->setAccessibleName(accessibleName);
    return widget;
}

// Styles draw push buttons in their own colours; a style sheet keeps these
// dark with white text under every style, with a visible keyboard focus.
const QString kButtonStyle =
    uR"(
QPushButton { color: white; background-color: #202020; border: 1px solid #606060;
              border-radius: 3px; padding: 0 8px; }
QPushButton:hover { background-color: #2c2c2c; }
QPushButton:pressed { background-color: #383838; }
QPushButton:focus { border: 1px solid #33cc33; }
)"_s;

}  // namespace

void ShowAboutBox(QWidget* parent) {
    auto* box = new AboutBox(about::AppProductName(), about::AppVersion(),
                             platform::ProgramFolder(), parent);
    box->exec();
}

AboutBox::AboutBox(const QString& productName, const QString& version, const QString& programFolder,
                   QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      programFolder_(programFolder),
      matrix_(u"zel"_s),
      matrixFont_(PixelFont(10)) {  // fits a 12-pixel cell with its line spacing
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent fills every pixel it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    MakeBlack(this);
    setFixedSize(kClientSize);
    setAccessibleName(u"About "_s + productName);

    matrixTimer_ = new QTimer(this);
    matrixTimer_->setObjectName(u"tmTimer"_s);
    connect(matrixTimer_, &QTimer::timeout, this, &AboutBox::StepMatrix);
    slideTimer_ = new QTimer(this);
    slideTimer_->setObjectName(u"TimerEgg"_s);
    slideTimer_->setInterval(5);
    slideTimer_->setTimerType(Qt::PreciseTimer);
    connect(slideTimer_, &QTimer::timeout, this, &AboutBox::SlidePanel);

    // InitMatrix over the window's outer size; before the window is shown that
    // is the client size, as its frame is not known yet.
    matrix_.InitMatrix(frameGeometry().width(), frameGeometry().height());
    matrixTimer_->start(50);

    setWindowTitle(u"About "_s + productName);
    CreateControls(productName, version);
    RenderPictures();
    CentreInClientArea(hiddenPanel_, true);
}

AboutBox::~AboutBox() = default;

void AboutBox::SetTickClock(TickClock clock) {
    Clock() = std::move(clock);
}

void AboutBox::CreateControls(const QString& productName, const QString& version) {
    const QString name = productName + u' ' + version;

    // The hidden picture lies below panel_, which covers it while in place.
    hiddenPanel_ = Named(new QFrame(this), "PanelEgg", u"Hidden picture"_s);
    MakeBlack(hiddenPanel_);
    hiddenPanel_->setFrameStyle(QFrame::Box | QFrame::Plain);
    hiddenPanel_->resize(324, 220);
    hiddenPanel_->hide();
    hiddenPictureLabel_ = Named(new QLabel(hiddenPanel_), "ImageEgg", u"Cat"_s);
    hiddenPictureLabel_->setGeometry(QRect(QPoint(2, 3), kEggSize));

    panel_ = Named(new QFrame(this), "Panel1", name);
    MakeBlack(panel_);
    panel_->setGeometry(48, 42, 350, 291);

    logoLabel_ = Named(new QLabel(panel_), "Image2", u"ZELPRAM logo"_s);
    logoLabel_->setGeometry(QRect(QPoint(3, 2), kLogoSize));

    iconFrame_ = Named(new QFrame(panel_), "Bevel1", u"Program icon frame"_s);
    iconFrame_->setFrameStyle(QFrame::Box | QFrame::Plain);
    iconFrame_->setGeometry(9, 122, 34, 34);
    QPalette bevelPalette = iconFrame_->palette();
    bevelPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    iconFrame_->setPalette(bevelPalette);
    iconFrame_->setAttribute(Qt::WA_NoMousePropagation);  // the bevel does not drag

    iconLabel_ = Named(new QLabel(panel_), "Image1", u"Program icon"_s);
    iconLabel_->setGeometry(QRect(QPoint(10, 123), kIconSize));

    nameLabel_ = Named(new QLabel(name, panel_), "Label2", name);
    nameLabel_->setGeometry(49, 122, 290, 40);
    nameLabel_->setFont(PixelFont(16));
    nameLabel_->setWordWrap(true);
    nameLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    okButton_ = Named(new QPushButton(u"OK"_s, panel_), "BitBtn1", u"OK"_s);
    infoButton_ = Named(new QPushButton(u"Info"_s, panel_), "BitBtn2", u"Info"_s);
    okButton_->setGeometry(49, 224, 122, 33);
    infoButton_->setGeometry(177, 224, 122, 33);
    for (QPushButton* button : {okButton_, infoButton_}) {
        button->setFont(PixelFont(16));
        button->setStyleSheet(kButtonStyle);
        button->setAutoDefault(false);
    }
    okButton_->setDefault(true);
    // The "arrow" picture at the right side of "Info".
    infoButton_->setLayoutDirection(Qt::RightToLeft);
    infoButton_->setIconSize(kArrowSize);
    connect(okButton_, &QPushButton::clicked, this, &AboutBox::close);
    connect(infoButton_, &QPushButton::clicked, this, &AboutBox::ShowInfoMenu);

    const QString host = about::ServerHost();
    homePageLabel_ = Named(new QLabel(panel_), "Label5", host);
    homePageLabel_->setGeometry(0, 269, 350, 18);
    QFont linkFont = PixelFont(11);
    linkFont.setFamilies({u"MS Sans Serif"_s, u"Sans Serif"_s});
    homePageLabel_->setFont(linkFont);
    homePageLabel_->setAlignment(Qt::AlignCenter);
    homePageLabel_->setTextFormat(Qt::RichText);
    // Rich text takes the colour of links from the application's palette; the
    // link's own style keeps it lime green.
    homePageLabel_->setText(u"<a href=\"%1\" style=\"color:#00ff00\">%2</a>"_s.arg(
        about::HomePageAddress(host).toHtmlEscaped(),
        about::HomePageCaption(host).toHtmlEscaped()));
    homePageLabel_->setToolTip(about::HomePageAddress(host));
    homePageLabel_->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                            Qt::LinksAccessibleByKeyboard);
    homePageLabel_->setAttribute(Qt::WA_NoMousePropagation);  // the link does not drag
    connect(homePageLabel_, &QLabel::linkActivated, this, &AboutBox::OpenHomePage);

    infoMenu_ = Named(new QMenu(this), "PopupMenu1", u"Info"_s);
    infoMenu_->addAction(u"Acknowledgements..."_s, this, &AboutBox::OpenCredits)
        ->setObjectName(u"Credits1"_s);
    infoMenu_->addAction(u"How to uninstall..."_s, this, &AboutBox::OpenUninstallHelp)
        ->setObjectName(u"Howtouninstall1"_s);
    infoMenu_->addAction(u"License..."_s, this, &AboutBox::OpenLicense)
        ->setObjectName(u"LicensePrivacyPolicy1"_s);

    // Enter presses the focused button; OK stays the default for Enter
    // elsewhere.
    ui::PressFocusedButtonOnEnter(this);
    setTabOrder(okButton_, infoButton_);
    setTabOrder(infoButton_, homePageLabel_);
    okButton_->setFocus();

    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(panel_),
          static_cast<QWidget*>(iconLabel_), static_cast<QWidget*>(logoLabel_),
          static_cast<QWidget*>(nameLabel_), static_cast<QWidget*>(hiddenPictureLabel_)})
        w->installEventFilter(this);
}

void AboutBox::RenderPictures() {
    const qreal dpr = devicePixelRatioF();
    logoLabel_->setPixmap(ui::RenderSvgPicture(u":/about/logo.svg"_s, kLogoSize, dpr));
    hiddenPictureLabel_->setPixmap(ui::RenderSvgPicture(u":/about/cat.svg"_s, kEggSize, dpr));
    iconLabel_->setPixmap(ui::RenderSvgPicture(u":/about/imagoreel.svg"_s, kIconSize, dpr));
    infoButton_->setIcon(QIcon(ui::RenderSvgPicture(u":/about/arrow.svg"_s, kArrowSize, dpr)));
}

void AboutBox::CentreInClientArea(QWidget* widget, bool vertically) {
    // (client - size) / 2, truncating toward zero as the integer division does.
    const int left = (width() - widget->width()) / 2;
    const int top = vertically ? (height() - widget->height()) / 2 : widget->y();
    widget->move(left, top);
}

bool AboutBox::IsEggSliding() const {
    return slideTimer_->isActive();
}

void AboutBox::StepMatrix() {
    const size_t from = matrix_.ChangedCellCount();
    matrix_.UpdateMatrix();
    MarkChangedCells(from);
}

void AboutBox::MarkChangedCells(size_t from) {
    using about::MatrixAnimation;
    for (const about::MatrixCell& cell : matrix_.ChangedCells(from))
        update(cell.column * MatrixAnimation::kCharWidth, cell.row * MatrixAnimation::kCharHeight,
               MatrixAnimation::kCharWidth, MatrixAnimation::kCharHeight);
}

void AboutBox::paintEvent(QPaintEvent*) {
    using about::MatrixAnimation;
    QPainter painter(this);
    // The area asked for becomes black (the painter is clipped to it), then
    // the cells the animation drew since the last paint are drawn over it.
    painter.fillRect(rect(), Qt::black);
    painter.setFont(matrixFont_);
    const int ascent = QFontMetrics(matrixFont_).ascent();
    for (const about::MatrixCell& cell : matrix_.ChangedCells()) {
        const QRect box(cell.column * MatrixAnimation::kCharWidth,
                        cell.row * MatrixAnimation::kCharHeight, MatrixAnimation::kCharWidth,
                        MatrixAnimation::kCharHeight);
        painter.fillRect(box, Qt::black);
        if (cell.character.isNull()) continue;
        painter.setPen(QColor(cell.color.red, cell.color.green, cell.color.blue));
        painter.drawText(QPoint(box.left(), box.top() + ascent), QString(cell.character));
    }
    matrix_.ClearChangedCells();
}

void AboutBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    matrix_.ResetMatrix();
    update();
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (screenHooked_ || !windowHandle()) return;
    screenHooked_ = true;
    // Centred on the screen, not over the main window.
    if (QScreen* screen = windowHandle()->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Another screen may have another scale: render the pictures again.
    connect(windowHandle(), &QWindow::screenChanged, this, &AboutBox::RenderPictures);
    RenderPictures();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == iconLabel_) {
            RevealHiddenPicture();
            return true;
        }
        if (watched == hiddenPictureLabel_) {
            HideHiddenPicture();
            return true;
        }
    }
    if (DragEvent(event)) return true;
    return QDialog::eventFilter(watched, event);
}

// Dragging by the background, the panel and the pictures: a press with any
// button but the right one starts, every move shifts the window by the
// mouse's way on the screen, a release ends. Where the desktop moves windows
// itself (Wayland places windows only so), the first move hands the drag to
// it.
bool AboutBox::DragEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) return false;
            dragging_ = true;
            triedSystemMove_ = false;
            dragFrom_ = mouse->globalPosition().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_) return false;
            if (!triedSystemMove_) {
                triedSystemMove_ = true;
                if (windowHandle() && windowHandle()->startSystemMove()) {
                    dragging_ = false;
                    return true;
                }
            }
            const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            move(pos() + (p - dragFrom_));
            dragFrom_ = p;
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            dragging_ = false;
            return true;
        default:
            return false;
    }
}

void AboutBox::RevealHiddenPicture() {
    if (slideTimer_->isActive()) return;
    hiddenPanel_->show();
    slideTimer_->start();
}

void AboutBox::SlidePanel() {
    panel_->move(panel_->x() + kSlideStep, panel_->y());
    if (width() < panel_->x()) slideTimer_->stop();
}

void AboutBox::HideHiddenPicture() {
    if (slideTimer_->isActive()) return;
    hiddenPanel_->hide();
    CentreInClientArea(panel_, false);
}

void AboutBox::ShowInfoMenu() {
    ShowButtonMenu(infoButton_, infoMenu_);
}

void AboutBox::ShowButtonMenu(QAbstractButton* button, QMenu* menu) {
    if (!menuGuard_.ShouldOpen(button, menu, TickNow())) return;
    // Below the button, at its bottom-left corner; returns once the menu closed.
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    menuGuard_.MenuClosed(button, menu, TickNow());
}

void AboutBox::OpenHomePage() {
    ui::OpenWithDesktop(QUrl(about::HomePageAddress(about::ServerHost())));
}

void AboutBox::OpenCredits() {
    ui::OpenWithDesktop(QUrl(about::CreditsAddress(about::ServerHost())));
}

void AboutBox::OpenUninstallHelp() {
    ui::OpenWithDesktop(QUrl(about::UninstallAddress(about::ServerHost())));
}

void AboutBox::OpenLicense() {
    // QFileInfo follows a link to its target.
    const QFileInfo license(QDir(programFolder_).filePath(u"license.txt"_s));
    if (license.isFile())
        ui::OpenWithDesktop(QUrl::fromLocalFile(license.absoluteFilePath()));
    else
        ui::ShowMessageBox(this, QMessageBox::Critical, u"File not found!"_s, u"License"_s);
}
