// Opening a project of 2,000 small JPEGs in the main window (offscreen): how
// long until the list is complete and how long the user-interface thread is
// kept from its event loop at a stretch, against the 100 ms a user notices;
// into an empty list, over a full one, and with a tenth of the files gone
// (named in one box at the end). Reading the project file alone is timed too.
//   project_bench [COUNT]   (default 2000)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>

#include "bench/busymeter.h"
#include "project/projectfile.h"
#include "support/imagefixtures.h"
#include "ui/imagelistpanel.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/windowproject.h"

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// COUNT photos below the project's folder, every third with a time of its
// own; with `gone`, every tenth entry names a file that isn't there.
QString MakeProject(const QString& folder, int count, bool gone) {
    const QByteArray jpeg = testsupport::JpegBytes(testsupport::NoisePicture(160, 120));
    QDir(folder).mkpath(u"photos"_s);
    Show show;
    for (int i = 0; i < count; ++i) {
        const QString path =
            QDir(folder).filePath(u"photos/photo %1.jpg"_s.arg(i, 5, 10, QChar(u'0')));
        if (!QFile::exists(path) && !testsupport::WriteBytes(path, jpeg)) std::exit(1);
        const bool missing = gone && i % 10 == 5;
        show.entries.push_back({missing ? path + u".gone"_s : path, i % 3 == 0 ? 1500 : 0});
    }
    const QString file = QDir(folder).filePath(gone ? u"gone.imagoreel"_s : u"show.imagoreel"_s);
    if (!project::SaveProjectFile(file, show)) std::exit(1);
    return file;
}

void TimeOpen(MainWindow& form, const QString& file, const char* name) {
    BusyMeter meter;
    QElapsedTimer wall;
    meter.Start();
    wall.start();
    form.Project()->OpenFile(file);
    while (form.Project()->IsOpening()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = wall.nsecsElapsed() / 1e6;
    QApplication::processEvents();
    meter.Stop();
    std::printf(
        "%s: %d entries in the list after %.0f ms; user-interface thread kept from its event "
        "loop %.1f ms at most (ran %.1f ms of it), longest work %.1f ms (noticed at 100 ms)\n",
        name, form.ListPanel()->Entries().Count(), ms, meter.LongestMs(), meter.LongestCpuMs(),
        meter.MostCpuMs());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 2000;
    QTemporaryDir work;
    const QString show = MakeProject(work.filePath(u"show"_s), count, false);
    const QString gone = MakeProject(work.filePath(u"show"_s), count, true);

    QElapsedTimer alone;
    alone.start();
    const bool read = bool(project::LoadProjectFile(show));
    std::printf("%d entries: the project file read alone in %.1f ms\n", count,
                alone.nsecsElapsed() / 1e6);

    // The box that names the files left out is closed as soon as it shows.
    ui::SetMessageBoxHook([](QMessageBox& box) { box.accept(); });
    MainWindowContext context;
    context.identity = {u"ZELPRAM"_s, u"Imagoreel"_s, u"2.6"_s, u"ZELPRAM - Imagoreel"_s};
    context.settingsFolder = work.path() + u'/';
    context.places.appDataFolder = work.filePath(u"appdata"_s);
    MainWindow form(std::move(context));
    form.show();
    TimeOpen(form, show, "Into an empty list");
    TimeOpen(form, show, "Over a full list");
    TimeOpen(form, gone, "A tenth of the files gone");
    return read ? 0 : 1;
}
