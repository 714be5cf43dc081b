// Sorting a list of photos that carry the time they were taken (small JPEGs
// with EXIF times in a random order), through the image list panel: how long
// until the list is in order and how long the user-interface thread is busy
// at a stretch (the file times are read on a worker), for Date Taken and for
// Name (sorted on the user-interface thread), against the 100 ms a user
// notices; and SortOrder by time taken alone.
//   sort_bench [COUNT]   (default 2000)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench/busymeter.h"
#include "imagelist/sortorder.h"
#include "support/imagefixtures.h"
#include "ui/imagelistpanel.h"

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// COUNT photos named in one order and taken in another.
QStringList MakePhotos(const QString& folder, int count) {
    const QByteArray jpeg = testsupport::JpegBytes(testsupport::NoisePicture(160, 120));
    QRandomGenerator random(7);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QDateTime taken = QDateTime(QDate(2020, 1, 1), QTime(0, 0))
                                    .addSecs(qint64(random.bounded(365 * 24 * 3600)));
        const QByteArray text = taken.toString(u"yyyy:MM:dd HH:mm:ss"_s).toLatin1();
        const QString path = QDir(folder).filePath(u"photo %1.jpg"_s.arg(i, 5, 10, QChar(u'0')));
        if (!testsupport::WriteBytes(
                path, testsupport::WithExifTimeTaken(jpeg, text.constData(), "5", "+01:00")))
            std::exit(1);
        paths << path;
    }
    return paths;
}

// Sorts the panel's list and reports the time and the longest stretches.
void TimeSort(ImageListPanel& panel, SortKey key, const char* name) {
    BusyMeter meter;
    QElapsedTimer wall;
    const QString first = panel.Entries().At(0).path;
    meter.Start();
    wall.start();
    panel.SortBy(key);
    while (!panel.Sorting().IsIdle()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    const double ms = wall.nsecsElapsed() / 1e6;
    meter.Stop();
    std::printf(
        "%s: sorted in %.0f ms (%s); user-interface thread busy %.1f ms at most "
        "(ran %.1f ms of it), longest work %.1f ms (noticed at 100 ms)\n",
        name, ms, panel.Entries().At(0).path == first ? "first entry unchanged" : "reordered",
        meter.LongestMs(), meter.LongestCpuMs(), meter.MostCpuMs());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 2000;
    QTemporaryDir folder;
    const QStringList paths = MakePhotos(folder.path(), count);

    QElapsedTimer alone;
    alone.start();
    const std::vector<int> order = SortOrder(paths, SortKey::Taken);
    std::printf("%d photos: SortOrder by time taken alone %.0f ms (file cache warm)\n", count,
                alone.nsecsElapsed() / 1e6);

    ImageListPanel panel;
    panel.resize(480, 360);
    panel.show();
    panel.AddFiles(paths);
    while (panel.IsAdding()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    TimeSort(panel, SortKey::Taken, "Date Taken");
    TimeSort(panel, SortKey::Name, "Name");
    TimeSort(panel, SortKey::Reverse, "Reverse Order");
    return order.size() == std::size_t(count) ? 0 : 1;
}
