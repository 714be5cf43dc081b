/*
 * Edits an ImageFileList in place. The move buttons find the current entry with CurrentIndex and
 * hand it to SwapListItems or MoveListItem, which set the selection flags. DropCurrentOnto inserts
 * a copy and then removes the original, and FileCountText formats the count and the show's length.
 */
#include "imagelist/listediting.h"

#include <utility>

using namespace Qt::StringLiterals;

void SwapListItems(ImageFileList& list, int i, int j) {
    // The whole entries, so that nothing an entry carries stays behind; the
    // flags are set after.
    if (i != j) std::swap(list.At(i), list.At(j));
    // The flags are set after the swap, so when i equals j, as for Up on the first entry, the
    // entry ends selected.
    list.At(i).selected = false;
    list.At(j).selected = true;
}

// Positions are full ints, so a list of any length moves correctly (an
// unsigned 16-bit position would wrap beyond 65,536 entries).
void MoveListItem(ImageFileList& list, int from, int to) {
    // The entry is removed before it is inserted, so 'to' counts in the shortened list: moving
    // from 1 to 3 in A B C D E gives A C D B E.
    ImageFileEntry moved = list.At(from);
    list.RemoveAt(from);
    moved.selected = true;
    list.Insert(to, std::move(moved));
}

int MoveCurrentUp(ImageFileList& list) {
    const int k = list.CurrentIndex();
    if (k < 0) return -1;
    const int to = k > 0 ? k - 1 : 0;
    SwapListItems(list, k, to);
    return to;
}

int MoveCurrentDown(ImageFileList& list) {
    const int k = list.CurrentIndex();
    if (k < 0) return -1;
    const int to = k < list.Count() - 1 ? k + 1 : k;
    SwapListItems(list, k, to);
    return to;
}

int MoveCurrentToTop(ImageFileList& list) {
    const int k = list.CurrentIndex();
    if (k < 0) return -1;
    MoveListItem(list, k, 0);
    return 0;
}

int MoveCurrentToBottom(ImageFileList& list) {
    const int k = list.CurrentIndex();
    if (k < 0) return -1;
    // Count() - 1 is taken before the removal, so the entry is inserted at the new end.
    MoveListItem(list, k, list.Count() - 1);
    return list.Count() - 1;
}

void DeleteSelectedEntries(ImageFileList& list) {
    // Back to front, so a removal never shifts an entry not yet visited.
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list.At(i).selected) list.RemoveAt(i);
    }
}

bool DropCurrentOnto(ImageFileList& list, int target) {
    const int k = list.CurrentIndex();
    if (k < 0 || target < 0 || target >= list.Count()) return false;
    ImageFileEntry moved = list.At(k);
    moved.selected = false;
    // Inserting at the target first and then removing the original puts the
    // entry before the target in both directions.
    list.Insert(target, std::move(moved));
    // In A B C D with A current and target 2, the insert gives A B A C D and index 0 goes, leaving
    // B A C D. With D current and target 1, the copy pushes the original to k + 1.
    list.RemoveAt(k < target ? k : k + 1);
    return true;
}

QString FileCountText(int count) {
    return QString::number(count) + (count == 1 ? u" file"_s : u" files"_s);
}

QString FileCountText(const ImageFileList& list, int durationMs,
                      std::optional<qint64> fittedLengthMs) {
    QString text = FileCountText(list.Count());
    qint64 totalMs = 0;
    bool own = false;
    for (const ImageFileEntry& e : list.Entries()) {
        own |= e.durationMs > 0;
        totalMs += ShownDurationMs(e, durationMs);
    }
    if (fittedLengthMs) totalMs = *fittedLengthMs;
    // Only the count is shown when no entry has its own duration and the total is exactly the
    // count times durationMs.
    if (!own && totalMs == qint64(list.Count()) * durationMs) return text;
    // Rounded to the nearest second: 3,724,500 ms is 3725 s, shown as "1:02:05".
    const qint64 seconds = (totalMs + 500) / 1000;
    const auto twoDigits = [](qint64 value) { return u"%1"_s.arg(value, 2, 10, QLatin1Char('0')); };
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    text += hours > 0
                ? u", %1:%2:%3"_s.arg(hours).arg(twoDigits(minutes)).arg(twoDigits(seconds % 60))
                : u", %1:%2"_s.arg(minutes).arg(twoDigits(seconds % 60));
    return text;
}

void ReorderEntries(ImageFileList& list, const std::vector<int>& order) {
    ImageFileList reordered;
    for (const int from : order) reordered.Append(list.At(from));
    list = std::move(reordered);
}

void SetSelectedDurations(ImageFileList& list, int durationMs) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.At(i).selected) list.At(i).durationMs = durationMs;
}
