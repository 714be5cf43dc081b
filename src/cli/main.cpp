// imagoreel-cli: converts image files and folders to one video from the
// command line, with the same engine as the window.
#include <QCoreApplication>
#include <QDir>
#include <random>

#include "about/identity.h"
#include "cli/clioptions.h"
#include "cli/terminalhost.h"
#include "cli/terminallog.h"
#include "convert/conversionlog.h"
#include "convert/runconversion.h"
#include "imagelist/addimages.h"
#include "imagelist/imagefilelist.h"
#include "platform/filenames.h"
#include "platform/filestatus.h"
#include "platform/memoryreuse.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 130;

// Adds the paths in the order given; runs of plain files are probed together.
// Ctrl+C, SIGTERM or SIGHUP stop the adding at once, also within a file.
void AddPaths(ImageFileList& list, const QStringList& paths) {
    const AddFailureHandler report = [](const QString& path, const QString& reason) {
        PrintError(QStringLiteral("ERROR: ") + AddFailureText(path, reason));
    };
    const auto stopRequested = [] { return TerminalHost::StopRequested(); };
    QStringList files;
    for (const QString& path : paths) {
        if (!platform::StatusOf(path).isFolder) {
            files << path;
            continue;
        }
        if (!AddImageFiles(list, files, report, {}, stopRequested) ||
            !AddAllFilesInDir(list, path, report, {}, stopRequested))
            return;
        files.clear();
    }
    AddImageFiles(list, files, report, {}, stopRequested);
}

// The list in the order that --sort asks for.
void SortList(ImageFileList& list, SortKey key, std::optional<quint32> seed) {
    QStringList paths;
    for (const ImageFileEntry& entry : list.Entries()) paths << entry.path;
    ImageFileList sorted;
    for (const int index : SortOrder(paths, key, seed ? *seed : std::random_device()()))
        sorted.Append(list.At(index));
    list = std::move(sorted);
}

int ExitStatus(ConversionOutcome outcome) {
    switch (outcome) {
        case ConversionOutcome::Succeeded:
            return 0;
        case ConversionOutcome::Cancelled:
            return kExitCancelled;
        default:
            return kExitFailure;
    }
}

// The arguments as the system gave them. QCoreApplication::arguments() turns
// bytes that are not UTF-8 into U+FFFD, and the file such a name stood for
// could not be found again.
QStringList Arguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << platform::FileNameFromBytes(argv[i]);
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    platform::ReuseFreedFrameMemory();
    const QStringList args = Arguments(argc, argv);
    QCoreApplication app(argc, argv);
    if (HasOption(args, QLatin1String("--help"))) {
        std::fputs(CliUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }

    // The program's names and version come from its own file.
    try {
        about::InitAppIdentity(QCoreApplication::applicationFilePath());
    } catch (const std::exception& e) {
        PrintError(QStringLiteral("imagoreel-cli: can't read the program's version information: ") +
                   QString::fromUtf8(e.what()));
        return kExitFailure;
    }
    if (HasOption(args, QLatin1String("--version"))) {
        std::fputs(qPrintable(about::AppTitle() + QLatin1Char(' ') + about::AppVersion() +
                              QLatin1Char('\n')),
                   stdout);
        return 0;
    }

    const base::Result<CliOptions> parsed = ParseCliOptions(args, QDir::currentPath());
    if (!parsed) {
        PrintError(QStringLiteral("imagoreel-cli: ") + parsed.Error().message +
                   QStringLiteral("\nTry 'imagoreel-cli --help'."));
        return kExitUsage;
    }
    const CliOptions& options = *parsed;

    TerminalHost::CatchStopSignals();
    ImageFileList list;
    AddPaths(list, options.paths);
    if (options.sort) SortList(list, *options.sort, options.seed);
    if (TerminalHost::StopRequested()) return kExitCancelled;
    if (list.IsEmpty()) {
        PrintError(QStringLiteral("imagoreel-cli: no image could be added"));
        return kExitFailure;
    }

    // With --verbose the log takes standard error, so no progress line is drawn.
    TerminalHost host(options.assumeYes, !options.verbose);
    TextConversionLog quietLog;
    TerminalLog verboseLog;
    TextConversionLog& log = options.verbose ? verboseLog : quietLog;
    const ConversionOutcome outcome = RunConversion(list, options.settings, about::AppCompanyName(),
                                                    about::AppProductName(), host, log);
    return ExitStatus(outcome);
}
