// Writes into a drawing folder that other programs of the suite may write at the same time: each
// write holds the folder's lock, and the cell index is read again under it, so rows another program
// added or changed stay as that program left them.
#pragma once
#include <string>
#include <string_view>

#include "editor/db/database.h"

namespace db {

// "Drawing Folder %s is being Written by Another Program ... <ending>"
std::string FolderBusyText(std::string_view folder, std::string_view ending);

// Takes the folder's lock for a write, waiting up to os::kFolderLockWaitMs. When another program
// keeps it that long: FolderBusyText with `ending` in a box captioned `caption`, and false. A lock
// that cannot be made at all (a read-only folder) refuses nothing: the write then tells its own
// failure.
bool TakeFolderForWrite(os::FolderLock& lock, std::string_view folder, tell::Talk& talk,
                        std::string_view caption, std::string_view ending);

// `mine` takes the rows of `now` (the index as its file holds it now) when every row of `mine` is
// still there under its number: 1. When the file numbers its rows otherwise (a cell removed, sorted
// or renamed by another program) `mine` stays as it is: 0. Row 0, Make's scratch row, stays.
int AdoptCellIndex(CellIndex& mine, const CellIndex& now);

// Reads the drawing's CELLS6.DBD and adopts it (AdoptCellIndex). A missing or damaged file leaves the
// table as it is: 1. 0 when the file numbers its rows otherwise.
int RefreshCellIndex(Database& d);

// Told when a save finds the cell index renumbered by another program ("%s" the cell).
constexpr const char* kIndexRenumberedText = "CELLS6.DBD was Renumbered by Another Program ... %s not Saved";

}  // namespace db
