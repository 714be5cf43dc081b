// Converting 50 photo-like 4000x3000 JPEGs to a 1920x1080 MP4 (Software
// encoder, 1000 ms per image) from the main window, against the same
// conversion through imagoreel-cli; and, during the window's conversions,
// the longest time the user-interface thread went without returning to its
// event loop, against the 100 ms a user notices, measured by the bench's
// busy meter: the longest gap between the ticks of a 1 ms timer, and the most
// CPU time the thread spent in one gap. Medians of three alternating runs.
//   window_bench PHOTO_DIR BIN_DIR
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "about/identity.h"
#include "bench/busymeter.h"
#include "bench/median.h"
#include "imagelist/folderlisting.h"
#include "ui/imagelistpanel.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"

using namespace Qt::StringLiterals;

namespace {

// Exactly this many files whose names start with "photo" must be found; the first 50 in listing
// order are used and any others are ignored.
constexpr int kPhotos = 50;
// Each run times one window conversion and then one imagoreel-cli conversion, so the two sides
// alternate. Times are reported as medians; the gap and busy figures are reported as the worst
// run.
constexpr int kRuns = 3;

}  // namespace

// QApplication takes argc by reference and removes the Qt options it recognises, so the count
// check below sees only the bench's own two arguments.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_bench PHOTO_DIR BIN_DIR\n");
        return 2;
    }
    const QString photos = QString::fromLocal8Bit(argv[1]);
    // Made absolute because it is used both to find the two executables and as the window's
    // program folder.
    const QString bin = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QStringList files;
    for (const QString& f : ListImageFilesInFolder(photos))
        if (QFileInfo(f).fileName().startsWith(u"photo"_s) && files.size() < kPhotos) files << f;
    if (files.size() != kPhotos) {
        std::fprintf(stderr, "%lld of %d photos found in %s\n", qlonglong(files.size()), kPhotos,
                     argv[1]);
        return 1;
    }

    // Settings, app data and every output live here, and the folder is removed when main returns.
    QTemporaryDir work;
    MainWindowContext context;
    context.identity = about::DeriveIdentity(QDir(bin).filePath(u"imagoreel"_s));
    context.settingsFolder = work.path() + u'/';
    context.places.programFolder = bin;
    context.places.appDataFolder = work.filePath(u"appdata"_s);
    MainWindow form(std::move(context));
    form.show();
    // The window is set up before any files are added; the command-line side gets its choices as
    // arguments instead.
    form.findChild<QAction*>(u"Default1"_s)->trigger();
    form.findChild<QComboBox*>(u"ComboBox2"_s)->setCurrentIndex(2);
    form.ListPanel()->AddFiles(files);
    QElapsedTimer waited;
    waited.start();
    // Adding runs while events are processed, so events are pumped until adding has stopped and
    // all 50 entries are listed. The wait gives up after 600000 ms (ten minutes) and goes on
    // regardless.
    while ((form.ListPanel()->IsAdding() || form.ListPanel()->Entries().Count() < kPhotos) &&
           waited.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Every message box is answered with Ok so that no modal box blocks a run; boxes not titled
    // SUCCESS are printed to stderr first.
    ui::SetMessageBoxHook([](QMessageBox& box) {
        if (box.windowTitle() != u"SUCCESS"_s)
            std::fprintf(stderr, "box %s: %s\n", qPrintable(box.windowTitle()),
                         qPrintable(box.text()));
        box.button(QMessageBox::Ok)->click();
    });
    auto* destination = form.findChild<QLineEdit*>(u"Edit1"_s);

    std::vector<double> windowTimes, cliTimes, stalls, busy;
    // One meter is reused: Start and Stop bracket each window conversion, and LongestMs and
    // MostCpuMs are read after each Stop.
    BusyMeter probe;
    for (int run = 0; run < kRuns; ++run) {
        // Each run and each side writes to its own destination, window0 to window2 and cli0 to
        // cli2.
        const QString windowOut = work.filePath(u"window%1"_s.arg(run));
        destination->setText(windowOut);
        // The spy is created before the click so that the ConversionEnded emission is recorded.
        // Its wait runs the event loop, which the meter's 1 ms timer needs in order to tick.
        QSignalSpy ended(&form, &MainWindow::ConversionEnded);
        QElapsedTimer timer;
        timer.start();
        probe.Start();
        form.findChild<QPushButton*>(u"Button1"_s)->click();
        // The first argument of the first emission is the ConversionOutcome; anything but
        // Succeeded, or no emission within 1800000 ms (30 minutes), ends the bench with exit code
        // 1.
        if (!ended.wait(1800000) ||
            ended.first().first().value<ConversionOutcome>() != ConversionOutcome::Succeeded) {
            std::fprintf(stderr, "the window's conversion failed\n");
            return 1;
        }
        // Milliseconds to seconds. The timer is read before the meter stops, so this time does not
        // include the cost of stopping the meter.
        windowTimes.push_back(timer.elapsed() / 1000.0);
        probe.Stop();
        stalls.push_back(probe.LongestMs());
        busy.push_back(probe.MostCpuMs());

        QProcess cli;
        // The tool's stderr goes straight to the bench's stderr, while its stdout stays unread in
        // the QProcess buffer.
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args = {u"--yes"_s,
                            u"--resolution"_s,
                            u"2"_s,
                            u"--encoder"_s,
                            u"software"_s,
                            u"--dest"_s,
                            work.filePath(u"cli%1"_s.arg(run))};
        // The same timer is restarted here, so the command-line time includes starting the
        // process.
        timer.restart();
        cli.start(QDir(bin).filePath(u"imagoreel-cli"_s), args + files);
        // waitForFinished(-1) blocks without a time limit and without an event loop; the meter is
        // already stopped by then.
        if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
            std::fprintf(stderr, "imagoreel-cli failed (%d)\n", cli.exitCode());
            return 1;
        }
        cliTimes.push_back(timer.elapsed() / 1000.0);
        std::printf(
            "run %d: window %.2f s (longest gap %.0f ms, longest busy %.0f ms), "
            "imagoreel-cli %.2f s\n",
            run + 1, windowTimes.back(), stalls.back(), busy.back(), cliTimes.back());
        std::fflush(stdout);
    }
    const double window = Median(windowTimes), cli = Median(cliTimes);
    // The gap and busy figures take the worst of the three runs, not the median.
    const double stall = *std::max_element(stalls.begin(), stalls.end());
    const double worked = *std::max_element(busy.begin(), busy.end());
    // For example, window 52.0 s against imagoreel-cli 51.0 s gives 1.020, under the 1.03 target,
    // and 40 ms of CPU gives 0.40.
    std::printf(
        "converting %d photos from the window: %.2f s, through imagoreel-cli: %.2f s\n"
        "  window / imagoreel-cli = %.3f  (target <= 1.03)\n"
        "  longest user-interface busy stretch / 100 ms = %.2f  (%.0f ms of CPU, target < 1)\n"
        "  longest gap between two event-loop turns / 100 ms = %.2f  (%.0f ms wall clock,\n"
        "  including time spent waiting for a core)\n",
        kPhotos, window, cli, window / cli, worked / 100.0, worked, stall / 100.0, stall);
    return 0;
}
