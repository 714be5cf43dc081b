// Thumbnails for a list of photo-like 4000x3000 JPEGs (bench/run-thumbnails
// makes them with imaging_bench): the longest the user-interface thread is kept
// from its event loop against the 100 ms a user notices, and the time until
// every thumbnail is shown, with an empty (cold) and a filled (warm) cache; and
// adding the folder with thumbnails on against adding it with them off.
//   thumbnails_bench PHOTO_DIR [COUNT]
// COUNT names (500 by default) are hard links to the photos in turn, so that
// each is a file of its own to the cache without more data on disk.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench/busymeter.h"
#include "ui/imagelistmodel.h"
#include "ui/imagelistpanel.h"

#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNoticedMs = 100.0;

struct Run {
    double seconds = 0;  // until the last thumbnail is shown
    double longestBusyMs = 0;
    double longestWorkMs = 0;
    int shown = 0;
};

// Waits until the list holds `count` entries and, with thumbnails, `count`
// thumbnails, measuring from `start` on.
Run Measure(ImageListPanel& panel, int count, bool thumbnails, const std::function<void()>& start) {
    BusyMeter meter;
    QElapsedTimer wall;
    meter.Start();
    wall.start();
    start();
    const auto done = [&] {
        return !panel.IsAdding() && panel.Entries().Count() == count &&
               (!thumbnails || panel.Model()->ThumbnailCount() == count);
    };
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Run run;
    run.seconds = wall.nsecsElapsed() / 1e9;
    meter.Stop();
    run.longestBusyMs = meter.LongestMs();
    run.longestWorkMs = meter.MostCpuMs();
    run.shown = panel.Model()->ThumbnailCount();
    return run;
}

// The list filled first; then thumbnails switched on.
Run SwitchOn(const QString& folder, int count) {
    ImageListPanel panel;
    panel.resize(480, 360);
    panel.show();
    panel.AddFolders({folder});
    while (panel.IsAdding()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Measure(panel, count, true, [&] { panel.ShowThumbnails(true); });
}

Run AddFolder(const QString& folder, int count, bool thumbnails) {
    ImageListPanel panel;
    panel.resize(480, 360);
    panel.show();
    panel.ShowThumbnails(thumbnails);
    QApplication::processEvents();
    return Measure(panel, count, thumbnails, [&] { panel.AddFolders({folder}); });
}

void Print(const char* what, const Run& run) {
    std::printf("%-44s %6.2f s, longest busy %5.1f ms (/100 ms: %.2f), longest work %5.1f ms\n",
                what, run.seconds, run.longestBusyMs, run.longestBusyMs / kNoticedMs,
                run.longestWorkMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: thumbnails_bench PHOTO_DIR [COUNT]\n");
        return 2;
    }
    QTemporaryDir work;
    // The cache goes to a folder of its own, never the user's.
    qputenv("XDG_CACHE_HOME", QDir(work.path()).filePath(u"cache"_s).toUtf8());
    QApplication app(argc, argv);
    const QString photos = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;

    const QStringList sources = QDir(photos).entryList({u"photo*.jpg"_s}, QDir::Files, QDir::Name);
    if (sources.isEmpty()) {
        std::fprintf(stderr, "no photo*.jpg in %s\n", argv[1]);
        return 1;
    }
    const QString folder = QDir(work.path()).filePath(u"list"_s);
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QByteArray from = QDir(photos).filePath(sources[i % sources.size()]).toLocal8Bit();
        const QByteArray to =
            QDir(folder).filePath(u"p%1.jpg"_s.arg(i, 4, 10, QChar(u'0'))).toLocal8Bit();
        if (::link(from.constData(), to.constData()) != 0) {
            std::perror("link");
            return 1;
        }
    }
    const QString cache = QDir(work.path()).filePath(u"cache"_s);

    AddFolder(folder, count, false);  // warms the file cache
    const Run adding = AddFolder(folder, count, false);
    QDir(cache).removeRecursively();
    const Run cold = SwitchOn(folder, count);
    const Run warm = SwitchOn(folder, count);
    QDir(cache).removeRecursively();
    const Run coldAdding = AddFolder(folder, count, true);
    const Run warmAdding = AddFolder(folder, count, true);

    std::printf("%d photos (hard links to %lld generated ones), %d thumbnails shown\n", count,
                static_cast<long long>(sources.size()), cold.shown);
    Print("thumbnails on, list already full, cold cache", cold);
    Print("thumbnails on, list already full, warm cache", warm);
    Print("adding the folder, thumbnails off", adding);
    Print("adding the folder, thumbnails on, cold cache", coldAdding);
    Print("adding the folder, thumbnails on, warm cache", warmAdding);
    std::printf("warm / cold time until all shown: %.3f\n", warm.seconds / cold.seconds);
    std::printf("adding with thumbnails (cold) / without: %.2f, (warm) / without: %.2f\n",
                coldAdding.seconds / adding.seconds, warmAdding.seconds / adding.seconds);
    return 0;
}
