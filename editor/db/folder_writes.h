// Writes into a drawing folder that other programs of the suite may write at the same time: each
// write holds the folder's lock, and the cell index is read again under it, so rows another program
// added or changed stay as that program left them.
#pragma once
#include <string>
#include <string_view>

#include "editor/db/database.h"

namespace db {

// "Drawing Folder %s is being Written by Another Program ... <ending>" ("Folder %s" for one that
// holds no drawing, TLC files alone); "being Read" when only programs reading it keep a write out.
std::string FolderBusyText(std::string_view folder, std::string_view ending, bool read = false);
// "Drawing Folder %s Cannot be Written (<reason>) ... <ending>" ("Folder %s" as FolderBusyText): a
// write there would fail whatever the lock (a read-only folder or file system).
std::string FolderUnwritableText(std::string_view folder, std::string_view reason, std::string_view ending);
// "Unable to Lock <folder>/.mero-lock (<reason>) ... <ending>"
std::string FolderLockFailedText(std::string_view folder, std::string_view reason, std::string_view ending);

// Takes the folder's lock in `mode`, waiting up to os::kFolderLockWaitMs: every program of the suite
// that writes a drawing or a set of TLC files in a folder holds it exclusive for the whole write, and
// one that reads them holds it shared. True when held, and also in a folder where no file can be made
// at all (missing, or not this user's to write): nothing of this program's can be written there, and
// its own reads and writes say what fails. Else false with what to tell in `refusal`: FolderBusyText
// while another program keeps the folder longer, FolderLockFailedText when the lock file cannot be
// made or opened (another user's, closed to others); the work must then not go on unguarded.
bool TakeFolder(os::FolderLock& lock, std::string_view folder, os::LockMode mode, std::string_view ending,
                std::string* refusal);

// TakeFolder for a write; a refusal is told in a box captioned `caption`.
bool TakeFolderForWrite(os::FolderLock& lock, std::string_view folder, tell::Talk& talk,
                        std::string_view caption, std::string_view ending);
// TakeFolder for a read; a refusal is told in a box captioned `caption`.
bool TakeFolderForRead(os::FolderLock& lock, std::string_view folder, tell::Talk& talk,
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
