#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "imagelist/imageadder.h"
#include "show/showentry.h"

class QMainWindow;
class ImageListPanel;

// The main window's project: Open Project..., Save Project, Save Project
// As..., a project dropped on the window, the title with the project's name
// and its mark for changes not saved, and the question whether to save them
// before the project is left. Until a project is opened or saved nothing of
// this shows and nothing is asked.
class WindowProject : public QObject {
    Q_OBJECT
public:
    // How the project reaches the window's choices.
    struct Choices {
        std::function<ShowChoices()> gather;            // as they stand
        std::function<void(const ShowChoices&)> apply;  // into the fields and menus
    };

    // The window's title gets the project's name before windowTitle; boxes
    // carry boxCaption.
    WindowProject(QMainWindow* window, ImageListPanel* panel, QString windowTitle,
                  QString boxCaption, Choices choices);

    // Asks for a project file and opens it.
    void Open();
    // Opens the project at path: its choices go into the window and its
    // entries replace the list, each checked as Add Files does; the files
    // that can't be added are listed in one box. A file that can't be read,
    // is no project or is of a newer version gets its box and changes
    // nothing. The project left is saved first if the user asks so.
    void OpenFile(const QString& path);
    // Saves to the project's file, or asks for one when there is none yet.
    // True when saved; a project still being opened is not saved half.
    bool Save();
    // Asks for a file and saves the project there; true when saved.
    bool SaveAs();
    // Whether the project may be left (the window closed, another project
    // opened). Only an open project with changes asks: Save saves it (and a
    // save that fails keeps it), Discard leaves it, Cancel keeps it.
    bool MayLeave();
    // Opens the first project file among dropped URLs, once the drop is
    // over; false when there is none.
    bool OpenDropped(const QList<QUrl>& urls);
    // The list or a choice may have changed: the mark is brought up to date
    // once control returns to the event loop.
    void Changed();

    const QString& Path() const { return path_; }
    // The caption of the project's boxes.
    const QString& BoxCaption() const { return boxCaption_; }
    bool IsModified() const { return modified_; }
    // Whether the entries of a project being opened are still being added.
    bool IsOpening() const { return opening_; }
    // Whether the mark shows the last change (Changed brings it up to date
    // from the event loop), for tests that wait for it.
    bool MarkUpToDate() const { return !checkQueued_; }

signals:
    // A project's entries are all in the list (or refused), for tests.
    void Opened();

private:
    Show Current() const;
    void EntriesReplaced(const QList<ProbedFile>& refused);
    bool SaveTo(const QString& path);
    void UpdateModified();
    void ShowTitle();

    QMainWindow* window_;
    ImageListPanel* panel_;
    QString windowTitle_;
    QString boxCaption_;
    Choices choices_;
    QString path_;  // empty until a project is opened or saved
    Show saved_;    // as the file holds it
    bool opening_ = false;
    bool modified_ = false;
    bool checkQueued_ = false;
};
