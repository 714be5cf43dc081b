/*
 * Drives ImageListPanel through its public calls, its buttons and its list view, using PNG files
 * written to a temporary folder. Hooks stand in for message boxes, desktop opening and file
 * manager calls; they record what was asked and click or answer for the user. Adding runs in the
 * background, so tests start it and poll IsAdding until it ends. Sorting by file times also runs
 * in the background and is awaited through Sorting(). Every CountTextChanged text is kept, so
 * tests can check both the latest count and how often it was sent.
 */
#include "ui/imagelistpanel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/filemanager.h"
#include "support/imagefixtures.h"
#include "support/qtprint.h"
#include "support/waitforidle.h"
#include "ui/desktopopen.h"
#include "ui/filepropertiesdialog.h"
#include "ui/imagelistmodel.h"
#include "ui/imagelistview.h"
#include "ui/messagebox.h"

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

// Drag events sent by hand never reach a widget outside a real drag, so the
// tests call the view's drag handlers as the drag machinery would.
struct DragHandlers : ImageListView {
    using ImageListView::dragMoveEvent;
    using ImageListView::dropEvent;
};

// Shared fixture: one panel, its temporary folder and the recorded count texts, fresh for each
// test.
class ImageListPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The size gives list rows real visual rectangles, which the drag test needs for its drop
        // positions.
        panel_.resize(500, 400);
        QObject::connect(&panel_, &ImageListPanel::CountTextChanged, &panel_,
                         [this](const QString& text) { counts_.append(text); });
    }
    void TearDown() override {
        // Clears every hook a test may set, since those lambdas capture the test's locals by
        // reference.
        ui::SetMessageBoxHook({});
        ui::SetDesktopOpenHook({});
        platform::SetFileManagerHook({});
    }

    // A PNG of the given size; `broken` writes text under the name instead.
    QString Write(const QString& name, int width, int height, bool broken = false) {
        const QString path = QDir(dir_.path()).filePath(name);
        // Creates the parent folders for names such as "sub/inner.png" or the long nested path.
        QDir().mkpath(QFileInfo(path).path());
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(
            WriteBytes(path, broken ? "not an image" : PngBytes(QuarterPicture(width, height))));
        return path;
    }

    void WaitForAdding() {
        // qWaitFor runs the event loop, letting the background adding deliver its results, until
        // IsAdding is false or 20 seconds pass.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !panel_.IsAdding(); }, 20000));
    }

    QStringList Paths() const {
        QStringList paths;
        for (const ImageFileEntry& e : panel_.Entries().Entries()) paths.append(e.path);
        return paths;
    }

    // Fills the list with n small files and returns their paths.
    QStringList Fill(int n) {
        QStringList paths;
        // Widths 4, 5, 6 and so on give each file its own size.
        for (int i = 0; i < n; ++i) paths.append(Write(u"f%1.png"_s.arg(i), 4 + i, 4));
        panel_.AddFiles(paths);
        WaitForAdding();
        return paths;
    }

    void Select(const QList<int>& rows) {
        QItemSelectionModel* selection = panel_.ListView()->selectionModel();
        // Cleared first, so only the given rows end up selected.
        selection->clearSelection();
        for (int row : rows)
            selection->select(panel_.Model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QList<int> SelectedRows() const {
        QList<int> rows;
        for (const QModelIndex& index : panel_.ListView()->selectionModel()->selectedRows())
            rows.append(index.row());
        // selectedRows promises no order, so the rows are sorted before they are compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    QTemporaryDir dir_;
    ImageListPanel panel_;
    QStringList counts_;
};

// Boxes and entries come in list order: the box of a broken file is shown
// while exactly the files before it are in the list.
TEST_F(ImageListPanelTest, AddsAFolderInOrderWithEachErrorBoxBeforeTheEntriesAfterIt) {
    QStringList good;
    QStringList broken;
    for (int i = 0; i < 24; ++i) {
        // Files 5 and 17 are broken, leaving 22 good files out of 24.
        const bool bad = i == 5 || i == 17;
        const QString path = Write(u"img%1.png"_s.arg(i), 8 + i, 6, bad);
        (bad ? broken : good).append(path);
    }
    // Neither the text file nor the image in the subfolder ends up in the list, and neither
    // produces a box.
    Write(u"notes.txt"_s, 1, 1, true);
    Write(u"sub/inner.png"_s, 5, 5);

    QStringList boxes;
    QList<int> countAtBox;
    // Records each box with the list count at that moment, then presses OK so adding goes on.
    ui::SetMessageBoxHook([&](QMessageBox& box) {
        boxes.append(box.windowTitle() + u"|"_s + box.text());
        countAtBox.append(panel_.Entries().Count());
        box.button(QMessageBox::Ok)->click();
    });
    QSignalSpy adding(&panel_, &ImageListPanel::AddingChanged);
    panel_.AddFolders({dir_.path()});
    EXPECT_TRUE(panel_.IsAdding());
    WaitForAdding();

    // The expected order counts numbers by value, img2 before img10, which the counts checked
    // below also rely on.
    EXPECT_EQ(Paths(), good);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith(u"ERROR|"_s + broken[0] + u"\n\n"_s)) << qPrintable(boxes[0]);
    EXPECT_TRUE(boxes[1].startsWith(u"ERROR|"_s + broken[1] + u"\n\n"_s));
    // The box for img5 shows after img0 to img4 (5 entries); the box for img17 shows after img0 to
    // img16 without img5 (16).
    EXPECT_EQ(countAtBox, (QList<int>{5, 16}));
    EXPECT_EQ(panel_.Entries().At(0).width, 8);
    // Row 5 holds img6, because img5 was refused, so its width is 8 + 6 = 14.
    EXPECT_EQ(panel_.Entries().At(5).width, 8 + 6);
    // The count moved with every file, added or refused.
    ASSERT_EQ(counts_.size(), 24);
    EXPECT_EQ(counts_[4], u"5 files"_s);
    // Text 5 belongs to the refused img5 and repeats the previous count.
    EXPECT_EQ(counts_[5], u"5 files"_s);
    EXPECT_EQ(counts_.last(), u"22 files"_s);
    // AddingChanged fires once when adding starts and once when it ends.
    ASSERT_EQ(adding.size(), 2);
    EXPECT_EQ(adding[0][0].toBool(), true);
    EXPECT_EQ(adding[1][0].toBool(), false);
}

TEST_F(ImageListPanelTest, AddsRequestedWhileOneRunsFollowInOrder) {
    const QString first = Write(u"one/a.png"_s, 3, 3);
    const QString second = Write(u"two/b.png"_s, 4, 4);
    const QString single = Write(u"c.png"_s, 5, 5);
    // Both folders and then the two files are requested while the first folder is still being
    // added; they are added in request order.
    panel_.AddFolders({QFileInfo(first).path(), QFileInfo(second).path()});
    panel_.AddFiles({single, first});
    WaitForAdding();
    // The same file requested twice appears twice: duplicates are kept.
    EXPECT_EQ(Paths(), (QStringList{first, second, single, first}));
}

TEST_F(ImageListPanelTest, CancelStopsAddingAndLeavesNoWorker) {
    QStringList paths;
    // Sixty larger files keep adding busy long enough for the cancel to land in the middle.
    for (int i = 0; i < 60; ++i) paths.append(Write(u"c%1.png"_s.arg(i), 64, 48));
    panel_.AddFiles(paths);
    panel_.CancelAdding();
    EXPECT_FALSE(panel_.IsAdding());
    const int count = panel_.Entries().Count();
    // Running the event loop after the cancel must add nothing more, so no late result is still on
    // its way.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel_.Entries().Count(), count);
    EXPECT_LT(count, 60);
    // Adding works again afterwards.
    panel_.AddFiles({paths[0]});
    WaitForAdding();
    EXPECT_EQ(panel_.Entries().Count(), count + 1);
}

TEST_F(ImageListPanelTest, DropAddsLocalImageFilesOnlyWithLongNamesWhole) {
    // A path of over 255 characters, in folders with blanks.
    QString longName;
    for (int i = 0; i < 6; ++i) longName += u"folder with a rather long name %1/"_s.arg(i);
    longName += u"picture with a long name"_s + QString(60, u'x') + u".png"_s;
    const QString longPath = Write(longName, 7, 7);
    ASSERT_GT(longPath.size(), 255);
    const QString upper = Write(u"PHOTO.PNG"_s, 6, 6);
    const QString folderNamedLikeAnImage = QDir(dir_.path()).filePath(u"album.png"_s);
    ASSERT_TRUE(QDir().mkpath(folderNamedLikeAnImage));
    Write(u"album.png/inside.png"_s, 2, 2);
    // Of these, the folder named like an image, the .jpe, .webp and extensionless files, and the
    // remote URL are all left out; only the long path and the upper-case name are added.
    QList<QUrl> urls{QUrl::fromLocalFile(folderNamedLikeAnImage),
                     QUrl::fromLocalFile(Write(u"a.jpe"_s, 2, 2)),
                     QUrl::fromLocalFile(Write(u"a.webp"_s, 2, 2)),
                     QUrl::fromLocalFile(Write(u"noextension"_s, 2, 2)),
                     QUrl::fromLocalFile(longPath),
                     QUrl(u"https://example.invalid/remote.png"_s),
                     QUrl::fromLocalFile(upper)};
    panel_.DropFiles(urls);
    WaitForAdding();
    EXPECT_EQ(Paths(), (QStringList{longPath, upper}));

    // The same through the list view, as the file manager drops them.
    QMimeData files;
    files.setUrls(urls);
    // A copy drop of outside files through the view adds them the same way, in the same order.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    (panel_.ListView()->*&DragHandlers::dropEvent)(&drop);
    WaitForAdding();
    EXPECT_EQ(Paths(), (QStringList{longPath, upper, longPath, upper}));
}

TEST_F(ImageListPanelTest, CountTextsAndIconStoreAcrossEmptying) {
    Fill(2);
    // One file reads in the singular.
    EXPECT_EQ(counts_, (QStringList{u"1 file"_s, u"2 files"_s}));
    Select({0});
    panel_.DeleteSelected();
    EXPECT_EQ(counts_.last(), u"1 file"_s);
    // Deleting entries keeps their icons, whereas DeleteAll below also empties the icon store.
    EXPECT_EQ(panel_.Model()->Icons().Count(), 2);
    panel_.DeleteAll();
    EXPECT_EQ(counts_.last(), u"0 files"_s);
    EXPECT_EQ(panel_.Model()->Icons().Count(), 0);
    panel_.AddFiles({Write(u"again.png"_s, 3, 3)});
    WaitForAdding();
    EXPECT_EQ(panel_.Entries().At(0).iconIndex, 0);
    EXPECT_EQ(counts_.last(), u"1 file"_s);
}

// Runs the Delete key test once for each modifier combination listed below.
class DeleteKeyTest : public ImageListPanelTest,
                      public ::testing::WithParamInterface<Qt::KeyboardModifiers> {};

TEST_P(DeleteKeyTest, DeletesTheSelectionWhateverModifierIsHeld) {
    const QStringList paths = Fill(5);
    Select({1, 3});
    panel_.ListView()->setFocus();
    // Rows 1 and 3 go, and no row stays selected afterwards.
    QTest::keyClick(panel_.ListView(), Qt::Key_Delete, GetParam());
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[2], paths[4]}));
    EXPECT_EQ(counts_.last(), u"3 files"_s);
    EXPECT_TRUE(SelectedRows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modifiers, DeleteKeyTest,
                         ::testing::Values(Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                           Qt::ShiftModifier | Qt::ControlModifier),
                         [](const auto& info) {
                             // gtest needs each test name to be non-empty and made of letters,
                             // digits or underscores, so the modifiers are spelled out and no
                             // modifier becomes "None".
                             std::string name;
                             if (info.param & Qt::ShiftModifier) name += "Shift";
                             if (info.param & Qt::ControlModifier) name += "Ctrl";
                             return name.empty() ? std::string("None") : name;
                         });

TEST_F(ImageListPanelTest, MoveButtonsActOnTheViewsSelection) {
    const QStringList p = Fill(6);
    // The buttons are found by object name, which the button test below also checks.
    auto button = [this](const char* name) {
        return panel_.findChild<QToolButton*>(QString::fromLatin1(name));
    };
    Select({1, 4});
    QTest::mouseClick(button("ButtonDown"), Qt::LeftButton);
    // Down takes p1 from row 1 to row 2; p4 keeps row 4, and both stay selected.
    EXPECT_EQ(Paths(), (QStringList{p[0], p[2], p[1], p[3], p[4], p[5]}));
    EXPECT_EQ(SelectedRows(), (QList<int>{2, 4}));

    QTest::mouseClick(button("ButtonBottom"), Qt::LeftButton);
    // Bottom takes p1 to the last row; p4 shifts up to row 3 and stays selected.
    EXPECT_EQ(Paths(), (QStringList{p[0], p[2], p[3], p[4], p[5], p[1]}));
    EXPECT_EQ(SelectedRows(), (QList<int>{3, 5}));

    Select({3});
    QTest::mouseClick(button("ButtonTop"), Qt::LeftButton);
    // Top brings row 3, p4, to the first row and makes it current and the only selection.
    EXPECT_EQ(Paths(), (QStringList{p[4], p[0], p[2], p[3], p[5], p[1]}));
    EXPECT_EQ(SelectedRows(), (QList<int>{0}));
    EXPECT_EQ(panel_.ListView()->currentIndex().row(), 0);

    // Up on the first row moves nothing and keeps the selection.
    QTest::mouseClick(button("ButtonUp"), Qt::LeftButton);
    EXPECT_EQ(Paths().first(), p[4]);
    EXPECT_EQ(SelectedRows(), (QList<int>{0}));
}

TEST_F(ImageListPanelTest, DragWithinTheListLandsBeforeTheTarget) {
    const QStringList p = Fill(5);
    ImageListView* view = panel_.ListView();
    // The view must be on screen for visualRect to give usable drop positions.
    panel_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
    // Sends a drag move and then a drop at the centre of the target row, as a real drag would, and
    // reports whether both were accepted.
    const auto dropOn = [&](int targetRow, QMimeData* data) {
        const QPoint at = view->visualRect(panel_.Model()->index(targetRow, 0)).center();
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        (view->*&DragHandlers::dragMoveEvent)(&move);
        QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        (view->*&DragHandlers::dropEvent)(&drop);
        return move.isAccepted() && drop.isAccepted();
    };

    Select({0});
    std::unique_ptr<QMimeData> own(
        panel_.Model()->mimeData(view->selectionModel()->selectedIndexes()));
    // p0 dropped on row 3 lands just before p3, at row 2.
    EXPECT_TRUE(dropOn(3, own.get()));
    EXPECT_EQ(Paths(), (QStringList{p[1], p[2], p[0], p[3], p[4]}));
    EXPECT_TRUE(SelectedRows().isEmpty());
    EXPECT_EQ(counts_.size(), 5);  // the count is not refreshed

    Select({1, 4});
    // The same drag data is dropped again with rows 1 and 4 selected: p2 comes to the top, p4
    // stays at row 4 and remains selected.
    EXPECT_TRUE(dropOn(0, own.get()));
    EXPECT_EQ(Paths(), (QStringList{p[2], p[1], p[0], p[3], p[4]}));
    EXPECT_EQ(SelectedRows(), (QList<int>{4}));

    // A drag of another list's rows is refused and moves nothing.
    ImageListModel other;
    // The other list holds a single entry with only a path.
    other.Append({{u"/x.png"_s}});
    std::unique_ptr<QMimeData> foreign(other.mimeData({other.index(0, 0)}));
    EXPECT_FALSE(dropOn(0, foreign.get()));
    EXPECT_EQ(Paths(), (QStringList{p[2], p[1], p[0], p[3], p[4]}));
}

// What would be asked of the desktop, with a path that holds blanks and
// characters that mean something in a URI.
TEST_F(ImageListPanelTest, ShellActionsAskForTheCurrentEntrysFile) {
    // The path holds blanks and the URI characters %, # and ?.
    const QString path = Write(u"my photos/50% #1 ?.png"_s, 30, 20);
    panel_.AddFiles({path});
    WaitForAdding();

    QList<QUrl> opened;
    QStringList calls;
    bool fileManagerPresent = true;
    ui::SetDesktopOpenHook([&](const QUrl& url) { opened.append(url); });
    // Records each file manager call as its method and URIs; when fileManagerPresent is false it
    // calls the unavailable callback, as if no file manager answered.
    platform::SetFileManagerHook([&](const QString& method, const QStringList& uris,
                                     const std::function<void()>& unavailable) {
        calls.append(method + u" "_s + uris.join(u","_s));
        if (!fileManagerPresent) unavailable();
    });

    // Nothing selected: nothing is asked.
    panel_.OpenSelected();
    panel_.ShowSelectedInFolder();
    panel_.ShowSelectedProperties();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    Select({0});
    panel_.OpenSelected();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), path);

    // Every character but "/" is percent-encoded: a blank becomes %20, % becomes %25, # becomes
    // %23 and ? becomes %3F.
    const QString uri = u"file://"_s + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    EXPECT_TRUE(uri.contains(u"my%20photos/50%25%20%231%20%3F.png"_s)) << qPrintable(uri);
    panel_.ShowSelectedInFolder();
    panel_.ShowSelectedProperties();
    EXPECT_EQ(calls, (QStringList{u"ShowItems "_s + uri, u"ShowItemProperties "_s + uri}));

    // Without a file manager: the folder opens, and our own dialog shows.
    fileManagerPresent = false;
    // With no file manager, the containing folder is opened through the desktop instead.
    panel_.ShowSelectedInFolder();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].toLocalFile(), QFileInfo(path).path());
    panel_.ShowSelectedProperties();
    // The fallback dialog is searched for among the descendants of the panel's window.
    auto* dialog = panel_.window()->findChild<FilePropertiesDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Reads a dialog field by its accessible name; "<missing>" makes an absent field show in the
    // failure message.
    const auto field = [dialog](const QString& accessibleName) {
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->accessibleName() == accessibleName) return edit->text();
        return u"<missing>"_s;
    };
    EXPECT_EQ(field(u"Path"_s), path);
    EXPECT_EQ(field(u"Pixel size"_s), u"30 x 20"_s);
    // The byte size may be formatted with other text, so only the number itself is looked for.
    EXPECT_TRUE(field(u"Size"_s).contains(QString::number(QFileInfo(path).size())));
    // The desktop's name of the type, in the user's language.
    EXPECT_EQ(field(u"Type"_s), QMimeDatabase().mimeTypeForName(u"image/png"_s).comment());
    EXPECT_FALSE(field(u"Type"_s).isEmpty());
    EXPECT_FALSE(field(u"Modified"_s).isEmpty());
    dialog->close();
}

TEST_F(ImageListPanelTest, ControlsCarryTheirNamesAndThePopupMenuItsItems) {
    for (const char* name : {"ButtonUp", "ButtonDown", "ButtonTop", "ButtonBottom"}) {
        auto* button = panel_.findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // mid(6) drops "Button", so "ButtonUp" is expected to show "Up" as both tooltip and
        // accessible name.
        const QString hint = QString::fromLatin1(name).mid(6);
        EXPECT_EQ(button->toolTip(), hint);
        EXPECT_EQ(button->accessibleName(), hint);
        EXPECT_FALSE(button->icon().isNull()) << name;
        // Each button must be reachable with the Tab key.
        EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
    }
    EXPECT_FALSE(panel_.ListView()->accessibleName().isEmpty());
    QStringList items;
    for (QAction* action : panel_.ContextMenu()->actions())
        items.append(action->isSeparator() ? u"-"_s : action->text());
    EXPECT_EQ(items,
              (QStringList{u"Open"_s, u"Open Folder Location..."_s, u"Properties"_s, u"-"_s,
                           u"Delete Selected"_s, u"Delete All"_s, u"-"_s, u"Set Duration..."_s,
                           u"Use Default Duration"_s, u"-"_s, u"Sort By"_s}));
    QStringList sortItems;
    for (QAction* action : panel_.SortMenu()->actions()) sortItems.append(action->text());
    EXPECT_EQ(sortItems, (QStringList{u"Name"_s, u"Date Taken"_s, u"Date Modified"_s,
                                      u"Reverse Order"_s, u"Shuffle"_s}));
}

// Sort By puts the whole list in its order as one edit; the selected entries
// stay selected where they land. The modification times are read on a worker.
TEST_F(ImageListPanelTest, SortByReordersTheListAndKeepsTheSelection) {
    // The file names sort as img1, img2, img10 while the folders sort b, a, c, so the name order
    // reverses the written order.
    const QStringList paths = {Write(u"b/img10.png"_s, 4, 4), Write(u"a/img2.png"_s, 5, 4),
                               Write(u"c/img1.png"_s, 6, 4)};
    // Modified in the order they were written, oldest first; the name order
    // is the opposite.
    for (int i = 0; i < 3; ++i) {
        // setFileTime needs an open file. The times are 300, 200 and 100 seconds ago, so paths[0]
        // is the oldest.
        QFile file(paths[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-100 * (3 - i)),
                                     QFileDevice::FileModificationTime));
    }
    panel_.AddFiles(paths);
    WaitForAdding();
    Select({1});

    panel_.SortBy(SortKey::Name);
    EXPECT_EQ(Paths(), (QStringList{paths[2], paths[1], paths[0]}));
    // The selected entry, paths[1], lands on row 1 again and stays selected.
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    panel_.SortBy(SortKey::Reverse);
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[1], paths[2]}));

    panel_.SortBy(SortKey::Modified);
    // Sorting by modification time finishes in the background, so the test waits for it.
    ASSERT_TRUE(WaitForIdle(panel_.Sorting()));
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[1], paths[2]}));
    Select({0});
    // Row 0 goes to the bottom on reversing, and sorting by time brings it back to row 0, still
    // selected.
    panel_.SortBy(SortKey::Reverse);
    panel_.SortBy(SortKey::Modified);
    ASSERT_TRUE(WaitForIdle(panel_.Sorting()));
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[1], paths[2]}));
    EXPECT_EQ(SelectedRows(), QList<int>{0});

    // Shuffled, every entry is there once.
    panel_.SortBy(SortKey::Shuffle);
    // Shuffle takes effect at once, so the list can be read straight away.
    QStringList shuffled = Paths();
    shuffled.sort();
    QStringList all = paths;
    all.sort();
    EXPECT_EQ(shuffled, all);
}

// Set Duration... asks once for the selected entries' time, starting from the
// current entry's; the count then gives the show's length. Own durations go
// with their images when the list is sorted; Use Default Duration clears them.
TEST_F(ImageListPanelTest, OwnDurationsAreSetStayWithTheirImagesAndAreCleared) {
    const QStringList paths = Fill(3);
    panel_.SetDefaultDurationMs(4000);
    // The duration column is shown only while some entry has its own duration.
    const auto durationColumnShown = [this] {
        return !panel_.ListView()->isColumnHidden(ImageListModel::kDurationColumn);
    };
    EXPECT_FALSE(durationColumnShown());  // until an image has its own
    QSignalSpy changed(&panel_, &ImageListPanel::DurationsChanged);
    Select({0, 2});
    int offered = 0;
    // Runs once the input dialog's own event loop has started: it records the offered value,
    // enters 8000 and presses OK.
    QTimer::singleShot(0, [&offered] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        offered = dialog->intValue();
        dialog->setIntValue(8000);
        dialog->accept();
    });
    panel_.AskDurationOfSelected();
    // No entry has its own duration yet, so the default 4000 is offered.
    EXPECT_EQ(offered, 4000);
    EXPECT_EQ(changed.count(), 1);
    // The show lasts 8000 + 4000 + 8000 = 20000 ms, which is 0:20.
    EXPECT_EQ(counts_.last(), u"3 files, 0:20"_s);
    EXPECT_TRUE(durationColumnShown());
    EXPECT_EQ(panel_.Model()->index(2, ImageListModel::kDurationColumn).data().toString(),
              u"8000"_s);

    panel_.SortBy(SortKey::Reverse);
    EXPECT_EQ(Paths(), (QStringList{paths[2], paths[1], paths[0]}));
    std::vector<int> durations;
    for (const ImageFileEntry& e : panel_.Entries().Entries()) durations.push_back(e.durationMs);
    // After reversing, the own durations are still with paths[2] and paths[0], now at rows 0 and
    // 2.
    EXPECT_EQ(durations, (std::vector<int>{8000, 0, 8000}));

    // A dialog closed without OK changes nothing.
    QTimer::singleShot(0, [] {
        // Closes the dialog without accepting it.
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    panel_.AskDurationOfSelected();
    EXPECT_EQ(panel_.Entries().At(0).durationMs, 8000);

    Select({0, 1, 2});
    panel_.UseDefaultDurationForSelected();
    for (const ImageFileEntry& e : panel_.Entries().Entries()) EXPECT_EQ(e.durationMs, 0);
    // With no own durations left, the count text drops the show's length.
    EXPECT_EQ(counts_.last(), u"3 files"_s);
    EXPECT_FALSE(durationColumnShown());
}

// A list changed while the file times are read keeps its new order: the
// sorted order was worked out for another list.
TEST_F(ImageListPanelTest, SortingByTimesLeavesAListChangedMeanwhile) {
    const QStringList paths = Fill(3);
    panel_.SortBy(SortKey::Reverse);
    panel_.SortBy(SortKey::Modified);
    Select({0});
    // Removes row 0 while the time sort is still running, leaving paths[1] and paths[0].
    panel_.DeleteSelected();
    ASSERT_TRUE(WaitForIdle(panel_.Sorting()));
    EXPECT_EQ(Paths(), (QStringList{paths[1], paths[0]}));
}

// The four move buttons show one set of pictures, drawn on the pixel grid:
// rows that cross only straight edges hold no half-covered pixel at 1x or
// 2x, so the pictures are sharp on ordinary and high-density screens.
struct MovePicture {
    const char* button;
    const char* resource;
    // Each pair names the first and last row at 1x, both included.
    std::vector<std::pair<int, int>> straightRows;  // at 1x, first and last
};

// gtest prints the parameter through this overload, so failures name the button.
void PrintTo(const MovePicture& c, std::ostream* os) {
    *os << c.button;
}

class MovePictureTest : public ::testing::TestWithParam<MovePicture> {};

TEST_P(MovePictureTest, IsTheButtonsPictureAndSharpAtOneAndTwoTimes) {
    const MovePicture& c = GetParam();
    const QIcon picture(QString::fromLatin1(c.resource));
    ImageListPanel panel;
    auto* button = panel.findChild<QToolButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    // The button shows exactly the picture from the resource at 16 by 16.
    EXPECT_EQ(button->icon().pixmap(QSize(16, 16)).toImage(),
              picture.pixmap(QSize(16, 16)).toImage());
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // The second argument is the device pixel ratio, so at 2 the image is 32 by 32.
        const QImage image =
            picture.pixmap(QSize(16, 16), scale).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(16, 16) * scale);
        for (const auto& [first, last] : c.straightRows) {
            // At 2x each 1x row covers two image rows: rows 1 to 3 become y 2 to 7.
            for (int y = first * scale; y < (last + 1) * scale; ++y) {
                int opaque = 0;
                for (int x = 0; x < image.width(); ++x) {
                    const int alpha = qAlpha(image.pixel(x, y));
                    // A straight edge on the grid leaves every pixel either fully clear or fully
                    // opaque.
                    EXPECT_TRUE(alpha == 0 || alpha == 255) << "x " << x << " y " << y;
                    opaque += alpha == 255;
                }
                // Each checked row must draw something, so an empty row cannot pass the test.
                EXPECT_GT(opaque, 0) << "y " << y;
            }
        }
    }
}

// Test names come from the button names, for example "ButtonTop".
INSTANTIATE_TEST_SUITE_P(
    Buttons, MovePictureTest,
    ::testing::Values(MovePicture{"ButtonUp", ":/icons/move-up.svg", {{8, 14}}},
                      MovePicture{"ButtonDown", ":/icons/move-down.svg", {{1, 7}}},
                      MovePicture{"ButtonTop", ":/icons/move-top.svg", {{1, 3}, {10, 14}}},
                      MovePicture{"ButtonBottom", ":/icons/move-bottom.svg", {{1, 5}, {12, 14}}}),
    [](const auto& info) { return std::string(info.param.button); });

}  // namespace
