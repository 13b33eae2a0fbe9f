// The open cell: the start-up load of a drawing folder, opening or creating a cell, saving it with
// its index row and the settings, the two backup cells and Undo.
#pragma once
#include <string>
#include <string_view>

#include "editor/db/database.h"

namespace db {

constexpr std::string_view kCellBackup = "CELLBKUP";
constexpr std::string_view kUndoBackup = "MAINBKUP";
// The caption of the editor's own boxes.
constexpr std::string_view kEditorCaption = "MERO";

// Title notice kinds.
enum NoticeKind {
  kNoticeSaving = 1,
  kNoticeLoading = 2,
  kNoticeBackup = 3,
  kNoticeTlcOut = 4,
  // A save waiting for the folder: another program reads it, or writes it.
  kNoticeWaitRead = 5,
  kNoticeWaitWrite = 6
};

// FORM.DBD, CELLS6.DBD, CONSTS6.DBD and the font table, each read or created; 1 ok, 0 after the
// message that ends the editor. Nothing is ever saved by SaveCellState before this succeeded.
int OpenCellCollection(Database& d);
// After another program (TLCIN into a new drawing) gave the drawing its scale and layer rows: the
// scale, unit and layer rows read again from its files; every other setting stays as it is.
void ReadDrawingScaleAndLayers(Database& d);

// Opens the cell, creating it (NEWCELL question) when it does not exist; 1 opened, 0 refused with
// its message. A refusal before the old cell is closed leaves it open as it was.
int LoadCell(Database& d, std::string_view name);
// Adds a row for a new cell of the rank the user gives (held within 1..15) and rewrites CELLS6.DBD,
// under the folder's lock (left held in `lock`) and behind the rows the file holds then; 1 added,
// 0 cancelled, -1 no room or not written (the row is then taken back), -2 the folder busy or its
// index renumbered (told), 2 another program made the cell meanwhile (found, nothing written).
int NewCellDialog(Database& d, std::string_view name);
int NewCellDialog(Database& d, std::string_view name, os::FolderLock& lock);

// Options of SaveCellState. kSaveBeforeClosing: the open cell is about to be closed, and a save kept
// out by another program is not told in a box but left in Database::keptOut for SaveBeforeClosing.
enum SaveOptions { kSaveCellFiles = 1, kSaveAllowTlc = 2, kSaveKeepMarks = 4, kSaveBeforeClosing = 8 };
// Under the folder's lock, with the cell index read again (AdoptCellIndex): the open cell's files
// (SaveOpenCellFiles), its row and CONSTS6.DBD, each only when it changed. 1 when everything that
// changed was written; 0 when something was not (the user has been told), before start-up, or
// inside another save. Kept out by another program, the changes stay for the next save.
int SaveCellState(Database& d, int options);
// SaveCellState and the cell back to the front of the recent list; 0 when no cell is open.
int SaveOpenCell(Database& d, int options);
// The save before the open cell is closed (`quitting`: the editor ends; otherwise another cell is
// opened, or System Mode or Make reads the cells from their files): SaveOpenCell with `options`,
// with no cell open at quit the settings alone. When another program keeps the save out, the user
// is asked whether to close without saving (kQuitUnsavedText, kCloseUnsavedText after the reason):
// Yes drops the changes (counted in savesNotMade). 1: the cell may be closed; 0: it stays open with
// its changes (No, or another save under way).
int SaveBeforeClosing(Database& d, int options, bool quitting);
constexpr const char* kQuitUnsavedText = "Quit without Saving ?";
constexpr const char* kCloseUnsavedText = "Close %s without Saving ?";
// The folder's lock for a save of the open cell or the settings (`what` names them in the refusal,
// as "%s not Saved"): at once when free; kept out by programs reading the drawing, as long as they
// read while Database::waitWhileRead (Talk::Wait, the title saying so, until the user stops it);
// kept out by a writer, os::kFolderLockWaitMs. False when kept out: the reason is in keptOut and,
// when `tell`, in a box.
bool TakeFolderForSave(Database& d, os::FolderLock& lock, std::string_view what, bool tell);
// The cell's CL6 (rank above 1; a rank-1 cell without references loses a stale one) and BP6.
// 0 ok, 1 when either was not written; a file kept because it was not read whole is reported with
// message 7 (CL6) or 6 (BP6), a failed write with message 11.
int WriteCurrentCellFiles(Database& d, int row, int rank);

// The open cell's files, when the store no longer holds what they held at the load or the last save;
// before it replaces files another program wrote since, it asks (kChangedByAnotherText) and keeps
// them on No (kOtherKeptText). With the folder's lock `held`, the lock is let go while the user is
// asked and taken again after Yes (asked again when the files changed once more meanwhile; kept out
// then, told as TakeFolderForSave tells with `tellKeptOut`).
// 0 written or nothing to write (`wrote` says which), 1 not written (the user has been told).
int SaveOpenCellFiles(Database& d, bool* wrote = nullptr, os::FolderLock* held = nullptr, bool tellKeptOut = true);
constexpr const char* kChangedByAnotherText =
    "%s was Changed by Another Program since it was Opened ... Overwrite ?";
constexpr const char* kOtherKeptText = "%s not Saved ... the Other Program's Cell is Kept";
constexpr const char* kBackupOverwrittenText = "Backup was Written by Another Program ... Undo not Possible";

// The row's outline and counts from the open cell (true when they changed), without writing.
bool SetIndexRow(Database& d, std::string_view name, int row, int rank);
// The row's outline and counts from the open cell (when a row and a name are given), then the whole
// CELLS6.DBD. Counts of a file not read whole stay as the row had them. 1, or 0 when not written.
int WriteCellIndex(Database& d, std::string_view name, int row, int rank);
// No cell open: the store freed, every count and load flag cleared.
void ClearCurrentCell(Database& d);

void ClearSelectionMarks(Database& d);
void MarkAppendedObjects(Database& d);
// The current view into the open rank's stored view, then CONSTS6.DBD; 1, or 0 when not written.
int StoreRankView(Database& d);
// Defaults of every setting, and an empty recent-cell list.
void SetDefaultSettings(Database& d);

// Both give 1 when the backup was written whole; otherwise its flag is cleared, so Undo can never
// bring back an older or partial backup.
int SaveCellBackup(Database& d);
int SaveUndoBackup(Database& d);
// Undo: 1 cell backup, 2 undo backup. A backup that does not load whole is not used: the message is
// shown, the cell's own files are loaded again and nothing is saved. 1 restored, 0 otherwise.
int RestoreBackup(Database& d, int kind);

void ShowTitleNotice(Database& d, int kind, std::string_view cellName);

// Layer number in decimal, or its FORM.DBD name while layers are chosen by table.
std::string GetLayerName(const Database& d, int layer);

}  // namespace db
