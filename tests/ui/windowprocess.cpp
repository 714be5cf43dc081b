// A main window in a process of its own, wired to the stop signals as the
// program is, that converts the images on its command line at once; for tests
// that end a window process from outside in the middle of a conversion.
//
// imagoreel-windowprocess PROGRAM_FOLDER DATA_FOLDER IMAGE...
// The window's settings.ini is in DATA_FOLDER (the test writes the
// destination, duration and encoder there); the working folder goes below
// DATA_FOLDER/appdata. Every box is answered No or OK and told on stdout.
// The line "close" on stdin clicks the window's close box, as the window
// system would.
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include "platform/stopsignals.h"
#include "support/closebox.h"
#include "ui/imagelistpanel.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 3) return 2;

    MainWindowContext context;
    context.identity = {u"ZELPRAM"_s, u"Imagoreel"_s, u"2.6"_s, u"ZELPRAM - Imagoreel"_s};
    context.settingsFolder = args[1] + u'/';
    context.places.programFolder = args[0];
    context.places.appDataFolder = args[1] + u"/appdata"_s;
    ui::SetMessageBoxHook([](QMessageBox& box) {
        std::printf("box: %s\n", qPrintable(box.text()));
        std::fflush(stdout);
        QAbstractButton* answer = box.button(QMessageBox::No);
        (answer ? answer : box.button(QMessageBox::Ok))->click();
    });
    MainWindow form(std::move(context));
    platform::NotifyStopSignals(&app, [&form] { form.EndForStopSignal(); });
    form.show();

    const QStringList images = args.mid(2);
    form.ListPanel()->AddFiles(images);
    QTimer convertOnceAdded;
    QObject::connect(&convertOnceAdded, &QTimer::timeout, &form, [&] {
        if (form.ListPanel()->Entries().Count() < images.size()) return;
        convertOnceAdded.stop();
        form.findChild<QPushButton*>(u"Button1"_s)->click();
    });
    convertOnceAdded.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, &form, [&] {
        char c = 0;
        if (::read(STDIN_FILENO, &c, 1) != 1) {
            input.setEnabled(false);
            return;
        }
        if (c != '\n') {
            line += c;
            return;
        }
        if (line == "close") testsupport::PressCloseBox(form.windowHandle());
        line.clear();
    });
    return QApplication::exec();
}
