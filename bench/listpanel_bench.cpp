// Adding a folder of photo-like 4000x3000 JPEGs (bench/run-listpanel makes
// them with imaging_bench): how long the user-interface thread is busy at a
// stretch, through the image list panel (sizes learned on workers) against
// adding on the user-interface thread itself, and against the 100 ms a user
// notices.
//   listpanel_bench DIR [RUNS]
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "bench/busymeter.h"
#include "bench/median.h"
#include "imagelist/addimages.h"
#include "ui/imagelistpanel.h"
#include "ui/imagelistview.h"
#include "ui/messagebox.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNoticedMs = 100.0;

struct Run {
    double seconds = 0;
    double longestBusyMs = 0;
    double longestBusyCpuMs = 0;  // of that stretch, the time the thread ran
    double longestWorkMs = 0;     // the longest stretch the thread ran
    int entries = 0;
    int countUpdates = 0;
    int paints = 0;
};

// Counts the list's repaints while files come in.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

Run ThroughPanel(const QString& folder) {
    ImageListPanel panel;
    panel.resize(480, 360);
    panel.show();
    PaintCounter counter;
    panel.ListView()->viewport()->installEventFilter(&counter);
    Run run;
    QObject::connect(&panel, &ImageListPanel::CountTextChanged, &panel,
                     [&run] { ++run.countUpdates; });
    QApplication::processEvents();
    BusyMeter meter;
    QElapsedTimer wall;
    meter.Start();
    wall.start();
    panel.AddFolders({folder});
    while (panel.IsAdding()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    run.seconds = wall.nsecsElapsed() / 1e9;
    meter.Stop();
    run.longestBusyMs = meter.LongestMs();
    run.longestBusyCpuMs = meter.LongestCpuMs();
    run.longestWorkMs = meter.MostCpuMs();
    run.entries = panel.Entries().Count();
    run.paints = counter.paints;
    return run;
}

// The whole add on the user-interface thread, as a window without workers
// would do it (the sizes are still learned in parallel).
Run OnTheUiThread(const QString& folder) {
    BusyMeter meter;
    QElapsedTimer wall;
    ImageFileList list;
    Run run;
    meter.Start();
    wall.start();
    AddAllFilesInDir(
        list, folder, [](const QString&, const QString&) {}, [&] { ++run.countUpdates; });
    run.seconds = wall.nsecsElapsed() / 1e9;
    meter.Stop();
    run.longestBusyMs = meter.LongestMs();
    run.longestBusyCpuMs = meter.LongestCpuMs();
    run.longestWorkMs = meter.MostCpuMs();
    run.entries = list.Count();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: listpanel_bench DIR [RUNS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // The broken files' error boxes are answered at once.
    ui::SetMessageBoxHook([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });

    OnTheUiThread(folder);  // warms the file cache
    std::vector<double> panelBusy, panelWork, panelSeconds, uiBusy, uiSeconds;
    Run last;
    for (int i = 0; i < runs; ++i) {
        const Run direct = OnTheUiThread(folder);
        const Run panel = ThroughPanel(folder);
        uiBusy.push_back(direct.longestBusyMs);
        uiSeconds.push_back(direct.seconds);
        panelBusy.push_back(panel.longestBusyMs);
        panelWork.push_back(panel.longestWorkMs);
        panelSeconds.push_back(panel.seconds);
        std::printf(
            "run %d: panel %.2f s, longest busy %.1f ms (ran %.1f ms of it), longest work "
            "%.1f ms; "
            "on the UI thread %.2f s, longest busy %.1f ms\n",
            i + 1, panel.seconds, panel.longestBusyMs, panel.longestBusyCpuMs, panel.longestWorkMs,
            direct.seconds, direct.longestBusyMs);
        last = panel;
    }
    std::printf("%d entries, %d count updates, %d repaints of the list during the add\n",
                last.entries, last.countUpdates, last.paints);
    std::printf(
        "longest busy stretch / 100 ms: panel %.2f (longest work %.2f), "
        "adding on the UI thread %.1f\n",
        Median(panelBusy) / kNoticedMs, Median(panelWork) / kNoticedMs,
        Median(uiBusy) / kNoticedMs);
    std::printf("wall time of the add, panel / on the UI thread: %.3f (%.2f s / %.2f s)\n",
                Median(panelSeconds) / Median(uiSeconds), Median(panelSeconds), Median(uiSeconds));
    return 0;
}
