/*
 * Exercises ImageListModel through the calls a panel would make: rows appended one at a time,
 * changes made through Edit on the underlying ImageFileList, selection, the icon store and drag
 * data. Each test builds a fresh model from Entry values. It then reads back what a view would ask
 * for through data, headerData and flags, or what a drag would carry through mimeData.
 */
#include "ui/imagelistmodel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QMimeData>
#include <QUrl>
#include <memory>

#include "imagelist/listediting.h"

using namespace Qt::StringLiterals;

namespace {

// Brace-initialises an entry with the path as its first member, then width and height; any later
// fields keep their defaults.
ImageFileEntry Entry(const QString& path, int width, int height) {
    return {{path}, width, height};
}

TEST(ImageListModel, PassesTheModelTesterThroughAddsEditsAndRemovals) {
    ImageListModel model;
    // Fatal mode stops the test at the first broken model rule, so every signal sent by the
    // appends and edits below is checked as it arrives.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int i = 0; i < 6; ++i) model.Append(Entry(u"/p/%1.png"_s.arg(i), 10 + i, 20 + i));
    // Row 3 is selected so that DeleteSelectedEntries has a row to remove after MoveCurrentToTop
    // has reordered the list.
    model.SetSelected(3, true);
    model.Edit([](ImageFileList& list) { MoveCurrentToTop(list); });
    model.Edit([](ImageFileList& list) { DeleteSelectedEntries(list); });
    model.Edit([](ImageFileList& list) { list.Clear(); });
    EXPECT_EQ(model.rowCount(), 0);
    // Appending after Clear checks that the model goes on working from an empty list.
    model.Append(Entry(u"/p/again.png"_s, 1, 1));
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(ImageListModel, ShowsPathSizesAsDigitsIconAndTheFileNameToScreenReaders) {
    ImageListModel model;
    model.Append(Entry(u"/photos/a b/IMG 0001.jpg"_s, 4000, 3000));
    EXPECT_EQ(model.columnCount(), 4);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{u"Image Files"_s, u"Width"_s, u"Height"_s, u"Duration"_s}));
    EXPECT_EQ(model.index(0, 0).data().toString(), u"/photos/a b/IMG 0001.jpg"_s);
    // No group separator, whatever the locale.
    EXPECT_EQ(model.index(0, 1).data().toString(), u"4000"_s);
    EXPECT_EQ(model.index(0, 2).data().toString(), u"3000"_s);
    // The show's duration is not repeated in every row; an own one is shown.
    EXPECT_EQ(model.index(0, 3).data().toString(), QString());
    model.SetSelected(0, true);
    model.Edit([](ImageFileList& list) { SetSelectedDurations(list, 12500); });
    EXPECT_EQ(model.index(0, 3).data().toString(), u"12500"_s);
    EXPECT_EQ(model.index(0, 0).data(Qt::AccessibleTextRole).toString(), u"IMG 0001.jpg"_s);
    // A name cut short in a narrow column is shown whole in its tooltip.
    EXPECT_EQ(model.index(0, 0).data(Qt::ToolTipRole).toString(), u"/photos/a b/IMG 0001.jpg"_s);
    EXPECT_FALSE(model.index(0, 1).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST(ImageListModel, IconIndexesFollowTheStoreUntilItIsEmptied) {
    ImageListModel model;
    for (int i = 0; i < 3; ++i) model.Append(Entry(u"/p/%1.gif"_s.arg(i), 1, 1));
    model.SetSelected(0, true);
    model.Edit([](ImageFileList& list) { DeleteSelectedEntries(list); });
    // Removing entries keeps their icons; indexes stay valid.
    EXPECT_EQ(model.Icons().Count(), 3);
    model.Append(Entry(u"/p/3.gif"_s, 1, 1));
    // Deleting row 0 freed no icon: the store still holds 0 to 2, so the new third row gets index
    // 3.
    EXPECT_EQ(model.List().At(2).iconIndex, 3);

    model.Edit([](ImageFileList& list) { list.Clear(); });
    // Clearing the list alone does not reset the store; only after ClearIcons does the next entry
    // get icon 0 again.
    model.ClearIcons();
    model.Append(Entry(u"/p/4.gif"_s, 1, 1));
    EXPECT_EQ(model.List().At(0).iconIndex, 0);
}

TEST(ImageListModel, KnowsItsOwnDragsOnly) {
    ImageListModel model, other;
    model.Append(Entry(u"/p/a.png"_s, 1, 1));
    other.Append(Entry(u"/p/a.png"_s, 1, 1));
    // By Qt convention mimeData returns a new object that the caller owns, so unique_ptr deletes
    // it.
    std::unique_ptr<QMimeData> own(model.mimeData({model.index(0, 0)}));
    std::unique_ptr<QMimeData> foreign(other.mimeData({other.index(0, 0)}));
    EXPECT_TRUE(model.IsOwnDrag(own.get()));
    // The foreign drag names the same path, so recognising a drag depends on which model made it,
    // not on the file it carries.
    EXPECT_FALSE(model.IsOwnDrag(foreign.get()));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(u"/p/a.png"_s)});
    EXPECT_FALSE(model.IsOwnDrag(&files));
    // Nothing in a drag of ours offers files to move to a file manager.
    EXPECT_FALSE(own->hasUrls());
}

}  // namespace
