// imagoreel-postfeedback TEXT [EMAIL]: sends TEXT as feedback the way the
// feedback window does (the program's identity from its own version
// resource, the maker's server of the build), and prints whether the server
// accepted it. scripts/windows-test runs it under Wine against the maker's
// server started on 127.0.0.1.
#include <QCoreApplication>
#include <QTextStream>
#include <exception>

#include "about/identity.h"
#include "online/feedback.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (args.size() < 2 || args.size() > 3) {
        out << "usage: imagoreel-postfeedback TEXT [EMAIL]\n";
        return 2;
    }
    try {
        about::InitAppIdentity(QCoreApplication::applicationFilePath());
    } catch (const std::exception& e) {
        out << "no identity: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    const QStringList fields = online::FeedbackFields(
        about::AppTitle(), about::AppVersion(),
        online::FeedbackMessage(online::FeedbackChoice::Like, args[1]), args.value(2));
    const bool accepted = online::SendFeedback(online::FeedbackTarget(), fields);
    out << (accepted ? "accepted" : "not accepted") << '\n';
    return accepted ? 0 : 1;
}
