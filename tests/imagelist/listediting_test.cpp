/*
 * Tests the editing of an image list: moving the current entry (the first selected) up, down, to
 * the top or bottom, dropping it onto another position, deleting selected entries, swapping two
 * entries, and the count and length text. Cases start from entries labelled by their first
 * position, whose other fields carry the label too. Each case checks the order, the selected
 * positions, and the position a move asks to show, or -1 when there is none.
 */
#include "imagelist/listediting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Entries are labelled 1..n in their starting order; width and icon index
// carry the label too, so a test sees that every field moves with the path.
ImageFileList Labelled(int count, const std::set<int>& selected) {
    ImageFileList list;
    for (int label = 1; label <= count; ++label) {
        // The label goes into path, width, height (times ten) and icon index; selected labels
        // start selected.
        list.Append({{QString::number(label)}, label, label * 10, label, selected.contains(label)});
    }
    return list;
}

std::vector<int> Order(const ImageFileList& list) {
    std::vector<int> labels;
    for (const ImageFileEntry& e : list.Entries()) {
        // A path that moved without its width, height or icon index fails these checks.
        const int label = e.path.toInt();
        EXPECT_EQ(e.width, label);
        EXPECT_EQ(e.height, label * 10);
        EXPECT_EQ(e.iconIndex, label);
        labels.push_back(label);
    }
    return labels;
}

// Selected positions, counted from 1.
std::set<int> Selection(const ImageFileList& list) {
    std::set<int> positions;
    for (int i = 0; i < list.Count(); ++i)
        if (list.At(i).selected) positions.insert(i + 1);
    return positions;
}

enum class Command { Up, Down, Top, Bottom, DeleteSelected, DeleteAll, DropOnto };

struct EditCase {
    const char* name;
    int count;
    std::set<int> selected;  // labels, from 1
    Command command;
    int target;  // DropOnto: position from 1 (0 or past the end: no entry there)
    std::vector<int> order;
    std::set<int> selectedAfter;  // positions, from 1
    int shown;                    // position scrolled into view, from 1; 0 for none
};

class ListEditTest : public ::testing::TestWithParam<EditCase> {};

TEST(ImageFileList, CurrentEntryIsTheFirstSelectedAndDuplicatesStay) {
    ImageFileList list;
    EXPECT_EQ(list.CurrentIndex(), -1);
    for (int i = 0; i < 3; ++i) list.Append({{u"/p/same.png"_s}, 4, 3});
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.CurrentIndex(), -1);
    // Index 2 is selected before index 1, yet the current entry is index 1, the first selected by
    // position.
    list.At(2).selected = true;
    list.At(1).selected = true;
    EXPECT_EQ(list.CurrentIndex(), 1);
}

TEST_P(ListEditTest, GivesTheOrderAndSelection) {
    const EditCase& c = GetParam();
    ImageFileList list = Labelled(c.count, c.selected);
    // Deleting and dropping give no position, so shown stays -1 and their cases expect 0.
    int shown = -1;
    switch (c.command) {
        case Command::Up:
            shown = MoveCurrentUp(list);
            break;
        case Command::Down:
            shown = MoveCurrentDown(list);
            break;
        case Command::Top:
            shown = MoveCurrentToTop(list);
            break;
        case Command::Bottom:
            shown = MoveCurrentToBottom(list);
            break;
        case Command::DeleteSelected:
            DeleteSelectedEntries(list);
            break;
        case Command::DeleteAll:
            list.Clear();
            break;
        case Command::DropOnto:
            // Positions count from 1 in the table, so target 0 becomes -1, and a target past the
            // end becomes an index with no entry.
            DropCurrentOnto(list, c.target - 1);
            break;
    }
    EXPECT_EQ(Order(list), c.order);
    EXPECT_EQ(Selection(list), c.selectedAfter);
    EXPECT_EQ(shown + 1, c.shown);
}

using C = Command;
// For example, in DownMovesTheFirstSelectedOnly six entries have labels 2 and 5 selected. Only 2
// moves down past 3, giving 1 3 2 4 5 6; its selection goes with it to position 3, which is shown,
// and 5 stays selected. A drop lands before its target: label 1 dropped on position 4 gives 2 3 1
// 4 5, and the moved entry is no longer selected.
INSTANTIATE_TEST_SUITE_P(
    Commands, ListEditTest,
    ::testing::Values(
        EditCase{"UpMovesOneUp", 3, {2}, C::Up, 0, {2, 1, 3}, {1}, 1},
        EditCase{"UpOnTheFirstKeepsOrderAndSelection", 3, {1}, C::Up, 0, {1, 2, 3}, {1}, 1},
        EditCase{"DownOnTheLastKeepsOrderAndSelection", 3, {3}, C::Down, 0, {1, 2, 3}, {3}, 3},
        EditCase{
            "DownMovesTheFirstSelectedOnly", 6, {2, 5}, C::Down, 0, {1, 3, 2, 4, 5, 6}, {3, 5}, 3},
        EditCase{"DownOverASelectedNeighbour", 4, {2, 3}, C::Down, 0, {1, 3, 2, 4}, {3}, 3},
        EditCase{"TopFromTheMiddle", 6, {4}, C::Top, 0, {4, 1, 2, 3, 5, 6}, {1}, 1},
        EditCase{
            "TopKeepsOtherSelectedEntries", 6, {2, 5}, C::Top, 0, {2, 1, 3, 4, 5, 6}, {1, 5}, 1},
        EditCase{"TopOnTheFirst", 3, {1}, C::Top, 0, {1, 2, 3}, {1}, 1},
        EditCase{"BottomFromTheFirst", 3, {1}, C::Bottom, 0, {2, 3, 1}, {3}, 3},
        EditCase{"BottomKeepsOtherSelectedEntries",
                 6,
                 {2, 5},
                 C::Bottom,
                 0,
                 {1, 3, 4, 5, 6, 2},
                 {4, 6},
                 6},
        EditCase{"BottomOnTheLast", 3, {3}, C::Bottom, 0, {1, 2, 3}, {3}, 3},
        EditCase{"UpWithNothingSelected", 3, {}, C::Up, 0, {1, 2, 3}, {}, 0},
        EditCase{"DownWithNothingSelected", 3, {}, C::Down, 0, {1, 2, 3}, {}, 0},
        EditCase{"TopWithNothingSelected", 3, {}, C::Top, 0, {1, 2, 3}, {}, 0},
        EditCase{"BottomOnAnEmptyList", 0, {}, C::Bottom, 0, {}, {}, 0},
        EditCase{"DeleteSelected", 6, {2, 5}, C::DeleteSelected, 0, {1, 3, 4, 6}, {}, 0},
        EditCase{"DeleteWithNothingSelected", 3, {}, C::DeleteSelected, 0, {1, 2, 3}, {}, 0},
        EditCase{"DeleteEverySelected", 3, {1, 2, 3}, C::DeleteSelected, 0, {}, {}, 0},
        EditCase{"DeleteAll", 4, {2}, C::DeleteAll, 0, {}, {}, 0},
        EditCase{"DragDownLandsBeforeTheTarget", 5, {1}, C::DropOnto, 4, {2, 3, 1, 4, 5}, {}, 0},
        EditCase{"DragUpLandsBeforeTheTarget", 5, {4}, C::DropOnto, 1, {4, 1, 2, 3, 5}, {}, 0},
        EditCase{"DragOntoTheLast", 3, {1}, C::DropOnto, 3, {2, 1, 3}, {}, 0},
        EditCase{"DragOntoItselfClearsItsSelection", 3, {2}, C::DropOnto, 2, {1, 2, 3}, {}, 0},
        EditCase{
            "DragMovesTheFirstSelected", 6, {2, 5}, C::DropOnto, 1, {2, 1, 3, 4, 5, 6}, {5}, 0},
        EditCase{"DragWithNothingSelected", 3, {}, C::DropOnto, 1, {1, 2, 3}, {}, 0},
        EditCase{"DragBelowTheLastEntry", 3, {1}, C::DropOnto, 4, {1, 2, 3}, {1}, 0},
        EditCase{"DragOntoNoEntry", 3, {3}, C::DropOnto, 0, {1, 2, 3}, {3}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwapListItems, ExchangesContentsAndLeavesTheSecondPositionSelected) {
    ImageFileList list = Labelled(3, {1, 3});
    list.At(0).durationMs = 8000;
    // Both ends were selected; after the swap only the second position, 3, stays selected, and the
    // duration moves with label 1.
    SwapListItems(list, 0, 2);
    EXPECT_EQ(Order(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Selection(list), (std::set<int>{3}));
    EXPECT_EQ(list.At(2).durationMs, 8000);  // an own duration goes with its image
    EXPECT_EQ(list.At(0).durationMs, 0);

    // Swapping an entry with itself selects it, adding position 2 to the selection already at 3.
    SwapListItems(list, 1, 1);
    EXPECT_EQ(Order(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Selection(list), (std::set<int>{2, 3}));
}

// Top and Bottom reach every position, also beyond 65,536 entries.
TEST(MoveListItem, ReachesBothEndsOfAListLongerThanSixteenBits) {
    // 70,000 entries, past what a 16-bit index could reach.
    constexpr int kCount = 70'000;
    ImageFileList list = Labelled(kCount, {});
    list.At(1).selected = true;
    // Bottom returns the last index, 69,999, and the entries after label 2 shift up by one.
    EXPECT_EQ(MoveCurrentToBottom(list), kCount - 1);
    EXPECT_EQ(list.At(kCount - 1).path, u"2"_s);
    EXPECT_EQ(list.At(1).path, u"3"_s);

    EXPECT_EQ(MoveCurrentToTop(list), 0);
    EXPECT_EQ(list.At(0).path, u"2"_s);
    EXPECT_EQ(list.At(kCount - 1).path, QString::number(kCount));
    EXPECT_EQ(list.CurrentIndex(), 0);
}

TEST(FileCountText, SaysFileOnlyForOne) {
    EXPECT_EQ(FileCountText(0), u"0 files"_s);
    EXPECT_EQ(FileCountText(1), u"1 file"_s);
    EXPECT_EQ(FileCountText(2), u"2 files"_s);
    EXPECT_EQ(FileCountText(70000), u"70000 files"_s);
}

// The length joins the count only once an entry has its own duration.
TEST(FileCountText, GivesTheLengthWithOwnDurations) {
    ImageFileList list;
    for (int i = 0; i < 12; ++i) list.Append({{QString::number(i)}});
    // With no own durations there is no length, even though a default duration is given.
    EXPECT_EQ(FileCountText(list, 4000), u"12 files"_s);
    list.At(0).selected = true;
    list.At(5).selected = true;
    SetSelectedDurations(list, 8000);
    EXPECT_EQ(list.At(5).durationMs, 8000);
    EXPECT_EQ(list.At(6).durationMs, 0);
    // Two own durations of 8 s and ten entries at the default 4 s give 16 + 40 = 56 s.
    EXPECT_EQ(FileCountText(list, 4000), u"12 files, 0:56"_s);
    // 16 + 10 × 330 = 3316 s, shown as 55:16; with 400 s each, 16 + 4000 = 4016 s, shown with
    // hours as 1:06:56.
    EXPECT_EQ(FileCountText(list, 330000), u"12 files, 55:16"_s);
    EXPECT_EQ(FileCountText(list, 400000), u"12 files, 1:06:56"_s);
    // A duration of 0 clears the own duration, so the length disappears again.
    SetSelectedDurations(list, 0);
    EXPECT_EQ(FileCountText(list, 4000), u"12 files"_s);
}

}  // namespace
