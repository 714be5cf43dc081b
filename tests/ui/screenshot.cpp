// Grabs the real main window with a few images in its list, for the README:
// imagoreel-screenshot OUTPUT.png [THUMBNAILS.png [PROJECT.png]], the second
// picture with Settings > Show Thumbnails on, the third with the list saved as
// a project and one image given 8 seconds of its own. Run under
// QT_QPA_PLATFORM=offscreen.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

#include "about/identity.h"
#include "settings/settingsstore.h"
#include "support/testpaths.h"
#include "ui/filedialogs.h"
#include "ui/imagelistmodel.h"
#include "ui/imagelistpanel.h"
#include "ui/imagelistview.h"
#include "ui/mainwindow.h"
#include "ui/programicon.h"

using namespace Qt::StringLiterals;

namespace {

// A small landscape-like picture: sky, sun, hills.
QImage Picture(int index) {
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor::fromHsv(200 + index * 12, 160, 240));
    sky.setColorAt(1, QColor::fromHsv(30 + index * 20, 90, 255));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(255, 220, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(150 + index * 120, 150), 60, 60);
    p.setBrush(QColor::fromHsv(100 + index * 8, 150, 140));
    p.drawEllipse(QPointF(250, 700), 500, 280);
    p.setBrush(QColor::fromHsv(110 + index * 8, 170, 110));
    p.drawEllipse(QPointF(650, 720), 450, 260);
    return image;
}

// Lets the window work until `done` or 30 seconds have passed.
void WaitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
}

bool Save(QWidget& window, const char* path) {
    if (window.grab().save(QString::fromLocal8Bit(path))) return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The thumbnails go to a cache of this run's own.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Imagoreel"_s);
    ui::PresentToDesktop();
    if (argc < 2 || argc > 4) {
        QTextStream(stderr)
            << "usage: imagoreel-screenshot OUTPUT.png [THUMBNAILS.png [PROJECT.png]]\n";
        return 2;
    }
    QTemporaryDir settings;
    const QString pictures = QDir::temp().filePath(u"imagoreel-screenshot/Pictures"_s);
    QDir().mkpath(pictures);
    QStringList files;
    const QStringList names = {u"Beach.jpg"_s, u"Harbour.jpg"_s, u"Hills.png"_s,
                               u"Lighthouse.jpg"_s, u"Sunset.jpg"_s};
    for (int i = 0; i < names.size(); ++i) {
        files << QDir(pictures).filePath(names[i]);
        Picture(i).save(files.last());
    }

    SettingsStore store(QDir(settings.path()).filePath(u"settings.ini"_s));
    store.WriteString(u"Settings"_s, u"Destination"_s, u"/home/user/Videos"_s);
    store.WriteString(u"Settings"_s, u"Resolution"_s, u"1920 x 1080 (Full HD)"_s);
    store.WriteInteger(u"Settings"_s, u"Duration"_s, 2000);
    // Made wider than at the first start, as a user would, so the names show whole.
    store.WriteString(u"Options"_s, u"WindowGeometry"_s, u"20,20,740,500"_s);
    store.UpdateFile();

    MainWindowContext context;
    context.identity = about::DeriveIdentity(QDir(testsupport::BinDir()).filePath(u"imagoreel"_s));
    context.settingsFolder = settings.path() + u'/';
    MainWindow form(std::move(context));
    form.show();
    ImageListPanel* list = form.ListPanel();
    list->AddFiles(files);
    WaitFor([&] { return !list->IsAdding() && list->Entries().Count() == files.size(); });
    if (!Save(form, argv[1])) return 1;
    if (argc >= 3) {
        form.findChild<QAction*>(u"ShowThumbnails1"_s)->trigger();
        WaitFor([&] { return list->Model()->ThumbnailCount() == files.size(); });
        if (!Save(form, argv[2])) return 1;
    }
    if (argc == 4) {
        const QString project = QDir(pictures).filePath(u"Holiday.imagoreel"_s);
        ui::SetFileDialogHook([&](QFileDialog&) { return QStringList{project}; });
        form.findChild<QAction*>(u"SaveProjectAs1"_s)->trigger();
        ui::SetFileDialogHook({});
        list->ListView()->selectRow(3);
        list->SetDurationOfSelected(8000);
        list->ListView()->clearSelection();
        WaitFor([&] { return form.isWindowModified(); });
        if (!Save(form, argv[3])) return 1;
    }
    QDir(pictures).removeRecursively();
    return 0;
}
