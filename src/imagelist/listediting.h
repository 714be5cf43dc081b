#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "imagelist/imagefilelist.h"

// The edits of the image list: moves, removals and the drag to reorder. They
// act on the entries' selection flags as the list view shows them; the
// current entry is the first selected one. Positions count from 0.

// Exchanges the contents of positions i and j (everything but the selection
// flag, which stays with the position); then i is unselected and j selected.
void SwapListItems(ImageFileList& list, int i, int j);

// Moves the entry at `from` so that it ends at position `to`; the entries in
// between shift by one and keep their flags. The moved entry ends selected.
void MoveListItem(ImageFileList& list, int from, int to);

// The move buttons act on the current entry and return the position to
// scroll into view, or -1 when nothing is selected (nothing happens then).
// Up on the first entry and Down on the last leave the order as it is.
int MoveCurrentUp(ImageFileList& list);
int MoveCurrentDown(ImageFileList& list);
int MoveCurrentToTop(ImageFileList& list);
int MoveCurrentToBottom(ImageFileList& list);

// Removes every selected entry.
void DeleteSelectedEntries(ImageFileList& list);

// The drop of a drag within the list onto the entry at `target`: the current
// entry moves to land directly before the target, whichever way it was
// dragged, and ends unselected (dropped onto itself, the order stays and only
// its selection is cleared). Nothing happens without a current entry or
// without a target. Returns whether the list changed.
bool DropCurrentOnto(ImageFileList& list, int target);

// Puts the entries in a new order: order[i] is the position of the entry that
// goes to position i (SortOrder); each keeps its selection.
void ReorderEntries(ImageFileList& list, const std::vector<int>& order);

// The status bar's count: "0 files", "1 file", "2 files", ...
QString FileCountText(int count);
// The count, and the show's length where it is not simply the count times
// durationMs: an entry has a duration of its own (entries without one stay
// durationMs), or the images are fitted to a track of fittedLengthMs, which
// is then the show's length: "12 files, 0:48", "800 files, 1:02:05" (to the
// nearest second).
QString FileCountText(const ImageFileList& list, int durationMs,
                      std::optional<qint64> fittedLengthMs = std::nullopt);

// Gives every selected entry the duration durationMs (0: the show's own).
void SetSelectedDurations(ImageFileList& list, int durationMs);
