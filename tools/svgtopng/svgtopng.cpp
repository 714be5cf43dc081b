// Build tool: renders an SVG picture stretched to a PNG of a given size, for
// the program icon's fixed sizes in the desktop's icon theme and for the
// window's pictures in builds without Qt SVG.
//   imagoreel-svgtopng INPUT.svg SIZE|WIDTHxHEIGHT OUTPUT.png
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

// "48" is 48 x 48; "344x105" is 344 wide, 105 high. Invalid when unreadable.
QSize ParseSize(const QString& text) {
    const QStringList fields = text.split(u'x');
    if (fields.size() > 2) return {};
    bool widthOk = false;
    bool heightOk = false;
    const int width = fields[0].toInt(&widthOk);
    const int height = fields.size() == 2 ? fields[1].toInt(&heightOk) : width;
    if (fields.size() == 1) heightOk = widthOk;
    if (!widthOk || !heightOk) return {};
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return {};
    return {width, height};
}

}  // namespace

int main(int argc, char** argv) {
    // No display is needed to render into an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    const QSize size = args.size() == 4 ? ParseSize(args[2]) : QSize();
    if (!size.isValid()) {
        err << "usage: imagoreel-svgtopng INPUT.svg SIZE|WIDTHxHEIGHT OUTPUT.png\n";
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        err << "imagoreel-svgtopng: can't read " << args[1] << '\n';
        return 1;
    }
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QDir().mkpath(QFileInfo(args[3]).absolutePath());
    if (!image.save(args[3], "PNG")) {
        err << "imagoreel-svgtopng: can't write " << args[3] << '\n';
        return 1;
    }
    return 0;
}
