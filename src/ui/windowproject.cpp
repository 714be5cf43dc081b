/*
 * Keeps a project file in step with the main window. saved_ holds the project as the file has it,
 * and Current gathers it from the panel and the choices, so the modified mark is simply whether
 * the two differ. Opening happens in two steps: OpenFile applies the choices, sets opening_ and
 * hands the entries to the panel, and EntriesReplaced finishes the open once the panel reports
 * back. The model's signals all go to Changed, which queues one comparison per turn of the event
 * loop. Saving is refused while opening_ is set.
 */
#include "ui/windowproject.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include "project/projectfile.h"
#include "ui/filedialogs.h"
#include "ui/imagelistmodel.h"
#include "ui/imagelistpanel.h"
#include "ui/messagebox.h"

using namespace Qt::StringLiterals;

namespace {

const QString kProjectFilter = u"Imagoreel Projects|*.imagoreel"_s;
const QString kProjectSuffix = u"imagoreel"_s;
// The refused files named in the box itself; beyond them its details name
// them all.
constexpr int kFilesNamed = 10;

QString ProjectName(const QString& path) {
    // completeBaseName keeps inner dots: "a.b.imagoreel" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

// A file that could not be added, with the reason on a line of its own.
QString RefusedLine(const ProbedFile& file) {
    return QDir::toNativeSeparators(file.path) + u"\n    "_s + file.probe.Error().reason + u'\n';
}

// One box for every file of a project that could not be added.
QString RefusedText(const QList<ProbedFile>& refused, const QString& projectName) {
    QString text =
        refused.size() == 1
            ? u"One image of \"%1\" could not be added and was left out:\n"_s.arg(projectName)
            : u"%1 images of \"%2\" could not be added and were left out:\n"_s.arg(refused.size())
                  .arg(projectName);
    // At most kFilesNamed files are listed: with 13 refused, the first 10 are named and the line
    // below reports 3 more.
    for (qsizetype i = 0; i < refused.size() && i < kFilesNamed; ++i)
        text += u"\n"_s + RefusedLine(refused[i]);
    if (refused.size() > kFilesNamed)
        text += u"\n… and %1 more (Show Details…)\n"_s.arg(refused.size() - kFilesNamed);
    return text + u"\nThe project file still names them until it is saved."_s;
}

QString RefusedDetails(const QList<ProbedFile>& refused) {
    QString details;
    for (const ProbedFile& file : refused) details += RefusedLine(file);
    return details;
}

}  // namespace

WindowProject::WindowProject(QMainWindow* window, ImageListPanel* panel, QString windowTitle,
                             QString boxCaption, Choices choices)
    : QObject(window),
      window_(window),
      panel_(panel),
      windowTitle_(std::move(windowTitle)),
      boxCaption_(std::move(boxCaption)),
      choices_(std::move(choices)) {
    // EntriesReplaced arrives once the panel has finished a ReplaceEntries, and it is what
    // completes an open.
    connect(panel_, &ImageListPanel::EntriesReplaced, this, &WindowProject::EntriesReplaced);
    const QAbstractItemModel* model = panel_->Model();
    // Each of these model signals only queues a check through Changed; the comparison itself waits
    // for the event loop.
    connect(model, &QAbstractItemModel::rowsInserted, this, &WindowProject::Changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &WindowProject::Changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, &WindowProject::Changed);
    connect(model, &QAbstractItemModel::modelReset, this, &WindowProject::Changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, &WindowProject::Changed);
    connect(model, &QAbstractItemModel::dataChanged, this, &WindowProject::Changed);
}

void WindowProject::Open() {
    const QStringList files = ui::ChooseFiles(window_, kProjectFilter, false, kProjectSuffix);
    if (!files.isEmpty()) OpenFile(files.first());
}

void WindowProject::OpenFile(const QString& path) {
    // The file is read before MayLeave asks anything, so an unreadable file leaves the current
    // project alone and raises no question.
    base::Result<Show> opened = project::LoadProjectFile(path);
    if (!opened) {
        ui::ShowMessageBox(window_, QMessageBox::Critical, opened.Error().MessageWithReason(),
                           boxCaption_);
        return;
    }
    // Cancel, or a Save that fails, keeps the current project even though the new file has already
    // been read.
    if (!MayLeave()) return;
    path_ = QFileInfo(path).absoluteFilePath();
    saved_ = std::move(*opened);
    // Set before the choices and entries go in, so UpdateModified reports no change and SaveTo
    // refuses until EntriesReplaced clears it.
    opening_ = true;
    choices_.apply(saved_.choices);
    ShowTitle();
    UpdateModified();
    std::vector<ImageFileEntry> entries;
    entries.reserve(saved_.entries.size());
    for (const ShowEntry& entry : saved_.entries) entries.push_back({entry});
    panel_->ReplaceEntries(entries);
}

// The entries that could not be added are no longer part of the project
// as the window shows it; saving leaves them out.
void WindowProject::EntriesReplaced(const QList<ProbedFile>& refused) {
    // Replacements that OpenFile did not start are ignored here.
    if (!opening_) return;
    opening_ = false;
    // The list as it ended up, without the refused files, becomes the saved state, so leaving them
    // out does not count as a change; saved_.choices stays as it was loaded.
    saved_.entries = Current().entries;
    UpdateModified();
    // Opened is emitted before any warning box is shown.
    emit Opened();
    if (!refused.isEmpty())
        ui::ShowMessageBox(window_, QMessageBox::Warning, RefusedText(refused, ProjectName(path_)),
                           boxCaption_,
                           refused.size() > kFilesNamed ? RefusedDetails(refused) : QString());
}

bool WindowProject::Save() {
    return path_.isEmpty() ? SaveAs() : SaveTo(path_);
}

bool WindowProject::SaveAs() {
    const QString suggested = path_.isEmpty() ? QString() : path_;
    const QString path = ui::ChooseSaveFile(window_, kProjectFilter, kProjectSuffix, suggested);
    return !path.isEmpty() && SaveTo(path);
}

bool WindowProject::SaveTo(const QString& path) {
    // This blocks both Save and Save As until EntriesReplaced has run.
    if (opening_) {
        ui::ShowMessageBox(
            window_, QMessageBox::Information,
            u"The project is still being opened. Save it once all its images are in the list."_s,
            boxCaption_);
        return false;
    }
    // Gathered once, so the file written and the new saved state are the same snapshot.
    const Show current = Current();
    const base::Result<void> saved = project::SaveProjectFile(path, current);
    if (!saved) {
        ui::ShowMessageBox(window_, QMessageBox::Critical, saved.Error().MessageWithReason(),
                           boxCaption_);
        return false;
    }
    // Only a successful write moves the project to the new path; a failed Save As keeps the old
    // path.
    path_ = QFileInfo(path).absoluteFilePath();
    saved_ = current;
    ShowTitle();
    UpdateModified();
    return true;
}

bool WindowProject::MayLeave() {
    // Refreshed first, because a check queued by Changed may not have run yet.
    UpdateModified();
    if (!modified_) return true;
    const QMessageBox::StandardButton answer = ui::AskMessageBox(
        window_, u"Save the changes to the project \"%1\"?"_s.arg(ProjectName(path_)), boxCaption_,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Save goes through SaveAs when there is no path, so cancelling that file dialog also keeps
    // the project.
    if (answer == QMessageBox::Save) return Save();
    return answer == QMessageBox::Discard;
}

bool WindowProject::OpenDropped(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile() || !project::IsProjectFileName(url.toLocalFile())) continue;
        // Not inside the drop: the source waits for it to end.
        QTimer::singleShot(0, this, [this, path = url.toLocalFile()] { OpenFile(path); });
        // Only the first project file is taken; any others in the same drop are not opened.
        return true;
    }
    return false;
}

void WindowProject::Changed() {
    // Before a project is opened or saved there is no mark to keep, and a check already queued
    // covers later changes in the same turn.
    if (path_.isEmpty() || checkQueued_) return;
    checkQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        checkQueued_ = false;
        UpdateModified();
    });
}

Show WindowProject::Current() const {
    return {panel_->Entries().ShowEntries(), choices_.gather()};
}

// While its entries are still coming in, an opened project counts as
// unchanged.
void WindowProject::UpdateModified() {
    if (path_.isEmpty() || opening_) {
        modified_ = false;
    } else {
        // The whole Show is compared, entries and choices alike, against the state of the file.
        modified_ = Current() != saved_;
    }
    window_->setWindowModified(modified_);
}

void WindowProject::ShowTitle() {
    // For a project at /x/trip.imagoreel the title reads "trip[*] - " followed by windowTitle_; Qt
    // replaces [*] with its modified mark whenever setWindowModified(true) is in effect.
    window_->setWindowTitle(u"%1[*] - %2"_s.arg(ProjectName(path_), windowTitle_));
}
