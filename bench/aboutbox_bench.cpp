// The about box's animation tick: the time of one tick (the animation's step
// and marking the changed cells) and of the paint that follows it, on the
// offscreen platform, against the 50 ms between ticks.
//   aboutbox_bench [TICKS]
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "ui/aboutbox.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, QString::fromUtf8(argv[1]).toInt()) : 2000;

    auto* box = new AboutBox(u"Imagoreel"_s, u"2.6"_s, QString());
    box->show();
    box->findChild<QTimer*>(u"tmTimer"_s)->stop();
    QCoreApplication::processEvents();

    std::vector<double> tickMs, paintMs;
    size_t cells = 0;
    QElapsedTimer clock;
    for (int k = 0; k < ticks; ++k) {
        clock.start();
        box->StepMatrix();
        tickMs.push_back(clock.nsecsElapsed() / 1e6);
        cells += box->Matrix().ChangedCellCount();
        clock.start();
        QCoreApplication::processEvents();  // the paint of the changed cells
        paintMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    delete box;

    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return sum / double(v.size());
    };
    auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    const double perTick = mean(tickMs) + mean(paintMs);
    QTextStream(stdout) << "ticks: " << ticks << ", cells drawn per tick: " << double(cells) / ticks
                        << "\nstep + marking: mean " << mean(tickMs) << " ms, worst "
                        << worst(tickMs) << " ms\npaint: mean " << mean(paintMs) << " ms, worst "
                        << worst(paintMs) << " ms\n"
                        << "tick + paint against the 50 ms interval: " << perTick / 50.0 << '\n';
    return 0;
}
