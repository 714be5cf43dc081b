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

TAboutBox::TickClock& Clock() {
    static TAboutBox::TickClock clock;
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
    auto* box = new TAboutBox(about::AppProductName(), about::AppVersion(),
                              platform::ProgramFolder(), parent);
    box->exec();
}

TAboutBox::TAboutBox(const QString& productName, const QString& version,
                     const QString& programFolder, QWidget* parent)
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

    tmTimer = new QTimer(this);
    tmTimer->setObjectName(u"tmTimer"_s);
    connect(tmTimer, &QTimer::timeout, this, &TAboutBox::tmTimerTimer);
    TimerEgg = new QTimer(this);
    TimerEgg->setObjectName(u"TimerEgg"_s);
    TimerEgg->setInterval(5);
    TimerEgg->setTimerType(Qt::PreciseTimer);
    connect(TimerEgg, &QTimer::timeout, this, &TAboutBox::TimerEggTimer);

    // InitMatrix over the window's outer size; before the window is shown that
    // is the client size, as its frame is not known yet.
    matrix_.InitMatrix(frameGeometry().width(), frameGeometry().height());
    tmTimer->start(50);

    setWindowTitle(u"About "_s + productName);
    CreateControls(productName, version);
    HighDPIImageYukle();
    CentreInClientArea(PanelEgg, true);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::SetTickClock(TickClock clock) {
    Clock() = std::move(clock);
}

void TAboutBox::CreateControls(const QString& productName, const QString& version) {
    const QString name = productName + u' ' + version;

    // The hidden picture lies below Panel1, which covers it while in place.
    PanelEgg = Named(new QFrame(this), "PanelEgg", u"Hidden picture"_s);
    MakeBlack(PanelEgg);
    PanelEgg->setFrameStyle(QFrame::Box | QFrame::Plain);
    PanelEgg->resize(324, 220);
    PanelEgg->hide();
    ImageEgg = Named(new QLabel(PanelEgg), "ImageEgg", u"Cat"_s);
    ImageEgg->setGeometry(QRect(QPoint(2, 3), kEggSize));

    Panel1 = Named(new QFrame(this), "Panel1", name);
    MakeBlack(Panel1);
    Panel1->setGeometry(48, 42, 350, 291);

    Image2 = Named(new QLabel(Panel1), "Image2", u"ZELPRAM logo"_s);
    Image2->setGeometry(QRect(QPoint(3, 2), kLogoSize));

    Bevel1 = Named(new QFrame(Panel1), "Bevel1", u"Program icon frame"_s);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Bevel1->setGeometry(9, 122, 34, 34);
    QPalette bevelPalette = Bevel1->palette();
    bevelPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    Bevel1->setPalette(bevelPalette);
    Bevel1->setAttribute(Qt::WA_NoMousePropagation);  // the bevel does not drag

    Image1 = Named(new QLabel(Panel1), "Image1", u"Program icon"_s);
    Image1->setGeometry(QRect(QPoint(10, 123), kIconSize));

    Label2 = Named(new QLabel(name, Panel1), "Label2", name);
    Label2->setGeometry(49, 122, 290, 40);
    Label2->setFont(PixelFont(16));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    BitBtn1 = Named(new QPushButton(u"OK"_s, Panel1), "BitBtn1", u"OK"_s);
    BitBtn2 = Named(new QPushButton(u"Info"_s, Panel1), "BitBtn2", u"Info"_s);
    BitBtn1->setGeometry(49, 224, 122, 33);
    BitBtn2->setGeometry(177, 224, 122, 33);
    for (QPushButton* button : {BitBtn1, BitBtn2}) {
        button->setFont(PixelFont(16));
        button->setStyleSheet(kButtonStyle);
        button->setAutoDefault(false);
    }
    BitBtn1->setDefault(true);
    // The "arrow" picture at the right side of "Info".
    BitBtn2->setLayoutDirection(Qt::RightToLeft);
    BitBtn2->setIconSize(kArrowSize);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::close);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutBox::BitBtn2Click);

    const QString host = about::ServerHost();
    Label5 = Named(new QLabel(Panel1), "Label5", host);
    Label5->setGeometry(0, 269, 350, 18);
    QFont linkFont = PixelFont(11);
    linkFont.setFamilies({u"MS Sans Serif"_s, u"Sans Serif"_s});
    Label5->setFont(linkFont);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setTextFormat(Qt::RichText);
    // Rich text takes the colour of links from the application's palette; the
    // link's own style keeps it lime green.
    Label5->setText(u"<a href=\"%1\" style=\"color:#00ff00\">%2</a>"_s.arg(
        about::HomePageAddress(host).toHtmlEscaped(),
        about::HomePageCaption(host).toHtmlEscaped()));
    Label5->setToolTip(about::HomePageAddress(host));
    Label5->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    Label5->setAttribute(Qt::WA_NoMousePropagation);  // the link does not drag
    connect(Label5, &QLabel::linkActivated, this, &TAboutBox::Label5Click);

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1", u"Info"_s);
    PopupMenu1->addAction(u"Acknowledgements..."_s, this, &TAboutBox::Credits1Click)
        ->setObjectName(u"Credits1"_s);
    PopupMenu1->addAction(u"How to uninstall..."_s, this, &TAboutBox::Howtouninstall1Click)
        ->setObjectName(u"Howtouninstall1"_s);
    PopupMenu1->addAction(u"License..."_s, this, &TAboutBox::LicensePrivacyPolicy1Click)
        ->setObjectName(u"LicensePrivacyPolicy1"_s);

    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Label5);
    BitBtn1->setFocus();

    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel1),
                       static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(ImageEgg)})
        w->installEventFilter(this);
}

void TAboutBox::HighDPIImageYukle() {
    const qreal dpr = devicePixelRatioF();
    Image2->setPixmap(ui::RenderSvgPicture(u":/about/logo.svg"_s, kLogoSize, dpr));
    ImageEgg->setPixmap(ui::RenderSvgPicture(u":/about/cat.svg"_s, kEggSize, dpr));
    Image1->setPixmap(ui::RenderSvgPicture(u":/about/imagoreel.svg"_s, kIconSize, dpr));
    BitBtn2->setIcon(QIcon(ui::RenderSvgPicture(u":/about/arrow.svg"_s, kArrowSize, dpr)));
}

void TAboutBox::CentreInClientArea(QWidget* widget, bool vertically) {
    // (client - size) / 2, truncating toward zero as the integer division does.
    const int left = (width() - widget->width()) / 2;
    const int top = vertically ? (height() - widget->height()) / 2 : widget->y();
    widget->move(left, top);
}

bool TAboutBox::IsEggSliding() const {
    return TimerEgg->isActive();
}

void TAboutBox::tmTimerTimer() {
    const size_t from = matrix_.ChangedCellCount();
    matrix_.UpdateMatrix();
    MarkChangedCells(from);
}

void TAboutBox::MarkChangedCells(size_t from) {
    using about::MatrixAnimation;
    for (const about::MatrixCell& cell : matrix_.ChangedCells(from))
        update(cell.column * MatrixAnimation::kCharWidth, cell.row * MatrixAnimation::kCharHeight,
               MatrixAnimation::kCharWidth, MatrixAnimation::kCharHeight);
}

void TAboutBox::paintEvent(QPaintEvent*) {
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

void TAboutBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    matrix_.ResetMatrix();
    update();
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (screenHooked_ || !windowHandle()) return;
    screenHooked_ = true;
    // Centred on the screen, not over the main window.
    if (QScreen* screen = windowHandle()->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Another screen may have another scale: render the pictures again.
    connect(windowHandle(), &QWindow::screenChanged, this, &TAboutBox::HighDPIImageYukle);
    HighDPIImageYukle();
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Image1) {
            Image1DblClick();
            return true;
        }
        if (watched == ImageEgg) {
            ImageEggDblClick();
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
bool TAboutBox::DragEvent(QEvent* event) {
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

void TAboutBox::Image1DblClick() {
    if (TimerEgg->isActive()) return;
    PanelEgg->show();
    TimerEgg->start();
}

void TAboutBox::TimerEggTimer() {
    Panel1->move(Panel1->x() + kSlideStep, Panel1->y());
    if (width() < Panel1->x()) TimerEgg->stop();
}

void TAboutBox::ImageEggDblClick() {
    if (TimerEgg->isActive()) return;
    PanelEgg->hide();
    CentreInClientArea(Panel1, false);
}

void TAboutBox::BitBtn2Click() {
    ShowButtonMenu(BitBtn2, PopupMenu1);
}

void TAboutBox::ShowButtonMenu(QAbstractButton* button, QMenu* menu) {
    if (!menuGuard_.ShouldOpen(button, menu, TickNow())) return;
    // Below the button, at its bottom-left corner; returns once the menu closed.
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    menuGuard_.MenuClosed(button, menu, TickNow());
}

void TAboutBox::Label5Click() {
    ui::OpenWithDesktop(QUrl(about::HomePageAddress(about::ServerHost())));
}

void TAboutBox::Credits1Click() {
    ui::OpenWithDesktop(QUrl(about::CreditsAddress(about::ServerHost())));
}

void TAboutBox::Howtouninstall1Click() {
    ui::OpenWithDesktop(QUrl(about::UninstallAddress(about::ServerHost())));
}

void TAboutBox::LicensePrivacyPolicy1Click() {
    // QFileInfo follows a link to its target.
    const QFileInfo license(QDir(programFolder_).filePath(u"license.txt"_s));
    if (license.isFile())
        ui::OpenWithDesktop(QUrl::fromLocalFile(license.absoluteFilePath()));
    else
        ui::ShowMessageBox(this, QMessageBox::Critical, u"File not found!"_s, u"License"_s);
}
