// imagoreel-cli: converts image files and folders to one video from the
// command line, with the same engine as the window.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <random>
#include <variant>

#include "about/identity.h"
#include "cli/clioptions.h"
#include "cli/cliproject.h"
#include "cli/terminalhost.h"
#include "cli/terminallog.h"
#include "convert/conversionlog.h"
#include "convert/runconversion.h"
#include "imagelist/addimages.h"
#include "imagelist/imagefilelist.h"
#include "platform/filenames.h"
#include "platform/filestatus.h"
#include "platform/memoryreuse.h"
#include "platform/standardpaths.h"
#include "project/projectfile.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 130;

void ReportAddFailure(const QString& path, const QString& reason) {
    PrintError(QStringLiteral("ERROR: ") + AddFailureText(path, reason));
}

// Ctrl+C, SIGTERM or SIGHUP stop the adding at once, also within a file.
bool StopRequested() {
    return TerminalHost::StopRequested();
}

// Adds the paths in the order given; runs of plain files are probed together.
void AddPaths(ImageFileList& list, const QStringList& paths) {
    const AddFailureHandler report = ReportAddFailure;
    const auto stopRequested = StopRequested;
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

int UsageFailure(const base::Failure& failure) {
    PrintError(QStringLiteral("imagoreel-cli: ") + failure.message +
               QStringLiteral("\nTry 'imagoreel-cli --help'."));
    return kExitUsage;
}

// The options over a project's choices, with its entries; the options as
// they are without a project. Fails with the exit status.
std::variant<CliOptions, int> OptionsWithProject(const QStringList& args,
                                                 std::vector<ShowEntry>* entries) {
    const base::Result<QString> here = platform::CurrentFolder();
    // A failure with the system's reason is no usage error.
    const auto failed = [](const base::Failure& failure) {
        if (failure.reason.isEmpty()) return UsageFailure(failure);
        PrintError(QStringLiteral("imagoreel-cli: ") + failure.MessageWithReason());
        return kExitFailure;
    };
    base::Result<CliOptions> parsed = ParseCliOptions(args, here);
    if (!parsed) return failed(parsed.Error());
    if (parsed->projectPath.isEmpty()) return *std::move(parsed);
    base::Result<Show> opened = project::LoadProjectFile(parsed->projectPath);
    if (!opened) {
        PrintError(QStringLiteral("imagoreel-cli: ") + opened.Error().MessageWithReason());
        return kExitFailure;
    }
    parsed = ParseCliOptions(args, here, opened->choices);
    if (!parsed) return failed(parsed.Error());
    *entries = std::move(opened->entries);
    return *std::move(parsed);
}

// Whether a project whose images could not all be added may be saved without
// them: asked as the size question is (--yes answers yes, no terminal means
// no), since the images left out would be gone from it for good.
bool MayLeaveOut(int leftOut, const CliOptions& options) {
    const QString name = QFileInfo(options.projectPath).completeBaseName();
    const QString question =
        leftOut == 1
            ? QStringLiteral("One image of \"%1\" could not be added. Save the project without it?")
                  .arg(name)
            : QStringLiteral(
                  "%1 images of \"%2\" could not be added. Save the project without them?")
                  .arg(leftOut)
                  .arg(name);
    if (TerminalHost(options.assumeYes).Confirm(question, {}) == ModalResult::Yes) return true;
    PrintError(QStringLiteral("imagoreel-cli: the project was not saved: ") +
               options.saveProjectPath);
    return false;
}

// --save-project: the list and the choices saved, nothing converted.
int SaveProject(const CliOptions& options, const ImageFileList& list) {
    const base::Result<void> saved =
        SaveListAsProject(options.saveProjectPath, list, options.settings);
    if (!saved) {
        PrintError(QStringLiteral("imagoreel-cli: ") + saved.Error().MessageWithReason());
        return kExitFailure;
    }
    std::fputs(qPrintable(QStringLiteral("Project: ") +
                          QDir::toNativeSeparators(options.saveProjectPath) + QLatin1Char('\n')),
               stdout);
    return 0;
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

    std::vector<ShowEntry> projectEntries;
    const std::variant<CliOptions, int> parsed = OptionsWithProject(args, &projectEntries);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const CliOptions& options = std::get<CliOptions>(parsed);

    TerminalHost::CatchStopSignals();
    ImageFileList list;
    int leftOut = 0;  // of the project's images
    if (options.projectPath.isEmpty()) {
        AddPaths(list, options.paths);
    } else {
        const auto report = [&leftOut](const QString& path, const QString& reason) {
            ++leftOut;
            ReportAddFailure(path, reason);
        };
        AddProjectEntries(list, projectEntries, report, StopRequested);
    }
    if (options.sort) SortList(list, *options.sort, options.seed);
    if (TerminalHost::StopRequested()) return kExitCancelled;
    if (list.IsEmpty()) {
        PrintError(QStringLiteral("imagoreel-cli: no image could be added"));
        return kExitFailure;
    }
    if (!options.saveProjectPath.isEmpty()) {
        if (leftOut > 0 && !MayLeaveOut(leftOut, options)) return kExitFailure;
        return SaveProject(options, list);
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
