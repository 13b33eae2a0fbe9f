#include "editor/db/current_cell.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "editor/db/cell_files.h"
#include "editor/db/extent.h"
#include "editor/db/file_names.h"
#include "editor/db/folder_writes.h"
#include "editor/db/helpers.h"
#include "editor/db/message_table.h"
#include "platform/os/path.h"
#include "platform/os/textfile.h"

namespace db {

namespace {

constexpr int kNoticeMilliseconds = 250;

std::int32_t WholeTowardZero(double v) {
  if (!(v > -2147483648.0)) return std::isnan(v) ? 0 : -2147483647 - 1;
  if (!(v < 2147483647.0)) return 2147483647;
  return static_cast<std::int32_t>(v);
}

CellIndexEntry* Row(Database& d, int row) {
  if (row < 0 || row >= kCellIndexRows) return nullptr;
  return &d.index.rows[static_cast<std::size_t>(row)];
}

std::string Formatted(const char* format, std::string_view cell) {
  char text[256];
  std::snprintf(text, sizeof text, format, std::string(cell).c_str());
  return text;
}

std::string NotSavedEnding(std::string_view cell) { return std::string(cell) + " not Saved"; }

// The open cell's own files (an attached cell is never opened).
CellFileStamps StampCellFiles(const Database& d, std::string_view name) {
  const std::string base = d.folder + std::string(name);
  return {os::StampFile(CellFilePath("", base, ".BP6")), os::StampFile(CellFilePath("", base, ".CL6"))};
}

// What the store holds now is what the open cell's files hold.
void NoteCellFiles(Database& d, const CellFileStamps& stamps) {
  d.current.files = stamps;
  const CellFilePrints prints = FingerprintCellFiles(d);
  d.current.objectsPrint = prints.objects;
  d.current.refsPrint = prints.refs;
}

std::string SettingsPath(const Database& d) { return d.folder + std::string(kSettingsFile); }

void NoteSettingsFile(Database& d) {
  d.settingsText = SettingsFileText(d.settings);
  d.settingsStamp = os::StampFile(SettingsPath(d));
}

}  // namespace

void ShowTitleNotice(Database& d, int kind, std::string_view cellName) {
  d.talk->SetMainTitle(kind, cellName);
  d.talk->HoldNotice(kNoticeMilliseconds);
  d.talk->SetMainTitle(0, d.current.name);
}

std::string GetLayerName(const Database& d, int layer) {
  if (d.settings.layerSelectionByTable == 1) {
    for (const LayerRow& row : d.form.layers)
      if (row.number == layer) return row.name;
  }
  return std::to_string(layer);
}

void SetDefaultSettings(Database& d) {
  SetDefaultSettings(d.settings);
  d.recent = RecentCells();
}

int OpenCellCollection(Database& d) {
  d.collectionOpen = 0;
  // A drawing made here from nothing is made while no other program writes the folder: one that
  // filled CELLS6.DBD meanwhile (a TLCin) must not find it written over empty.
  os::FolderLock lock;
  if (!os::FileExists(d.folder + "FORM.DBD") || !os::FileExists(d.folder + std::string(kCellIndexFile)) ||
      !os::FileExists(d.folder + std::string(kSettingsFile))) {
    if (!TakeFolderForWrite(lock, d.folder, *d.talk, kEditorCaption, "Can't Continue")) return 0;
  }
  if (!ReadFormFile(d.form, kReadAll, d.suiteDrive) && !WriteDefaultFormFile()) {
    TellMessage(d.talk, 24);
    return 0;
  }
  const int index = ReadCellIndex(d.index);
  if (index == 0) d.index.count = 0;
  // A damaged CELLS6.DBD must stay as it is for the user to mend; only a missing one is created.
  if (index < 0 || (index == 0 && !WriteCellIndexFile(d.index, kCellIndexFile))) {
    TellMessage(d.talk, 27);
    return 0;
  }
  SetDefaultSettings(d);
  ApplyColorLetters(d.settings);
  bool scaleDamaged = false;
  os::FileStamp settingsStamp = os::StampFile(kSettingsFile);
  int settings = ReadSettingsFile(d.settings, kSettingsFile, &scaleDamaged);
  if (settings == 0) {
    settings = WriteSettingsFile(d.settings);
    settingsStamp = os::StampFile(kSettingsFile);
  }
  if (settings != 1) {
    TellMessage(d.talk, 25);
    return 0;
  }
  lock.Release();
  if (scaleDamaged) d.talk->Box("MERO", kDamagedScaleText);
  ApplyColorLetters(d.settings);
  // A damaged scale is mended by the next save: the text read is not what is worked with.
  d.settingsText = scaleDamaged ? std::string() : SettingsFileText(d.settings);
  d.settingsStamp = settingsStamp;
  if (!LoadFontFile(d.form, d.font, d.talk)) {
    TellMessage(d.talk, 26);
    return 0;
  }
  d.collectionOpen = 1;
  // What killed saves of any program left here goes now, not at the first save.
  os::ClearLeftovers(d.folder);
  // Every save would fail, each with its own box: said once now, before any edit.
  std::string reason;
  if (!os::CanWriteFolder(d.folder, &reason)) {
    const std::string folder = d.folder.empty() ? os::CurrentFolder() : os::NativePath(d.folder);
    d.talk->Box(kEditorCaption, "Drawing Folder " + folder + " Cannot be Written (" + reason +
                                    ") ... Changes will not be Saved");
    d.toldUnwritable = true;
  }
  return 1;
}

namespace {

// The scale and unit a program wrote into the drawing's CONSTS6.DBD since the editor read it, and
// the grids it fitted to them where the editor's are still the scale's defaults.
void TakeWrittenScale(Database& d) {
  DatabaseScale scale;
  if (!ReadDatabaseScale(scale, SettingsPath(d)) || scale.damaged) return;
  TakeDrawingScale(d.settings, scale.scale, scale.unit);
  auto written = std::make_unique<Settings>();
  SetDefaultSettings(*written);
  if (ReadSettingsFile(*written, SettingsPath(d)) != 1) return;
  if (GridsAreDefault(d.settings.workGrids, d.settings.scale)) d.settings.workGrids = written->workGrids;
  if (GridsAreDefault(d.settings.dotGrids, d.settings.scale)) d.settings.dotGrids = written->dotGrids;
}

}  // namespace

void ReadDrawingScaleAndLayers(Database& d) {
  TakeWrittenScale(d);
  FormFile form;
  if (ReadFormFile(form, kReadLayers, d.suiteDrive, d.folder + "FORM.DBD")) d.form.layers = form.layers;
}

int NewCellDialog(Database& d, std::string_view name) {
  os::FolderLock lock;
  return NewCellDialog(d, name, lock);
}

int NewCellDialog(Database& d, std::string_view name, os::FolderLock& lock) {
  int rank = d.hooks->NewCellRank(name);
  if (rank == 0) return 0;
  // A rank above 15 would run into the attached bit of the flags.
  if (rank < 1) rank = 1;
  if (rank > 15) rank = 15;
  // The new row follows the rows other programs added since; the question is asked first, so the
  // folder is not held while the user thinks.
  if (!TakeFolderForSave(d, lock, name, true)) {
    ++d.savesNotMade;
    return -2;
  }
  if (!RefreshCellIndex(d)) {
    d.talk->Box(kEditorCaption, Formatted(kIndexRenumberedText, name));
    ++d.savesNotMade;
    return -2;
  }
  if (FindCell(d.index, name) && d.index.foundRow != 0) return 2;
  if (d.index.count >= kMaxIndexCount) return -1;
  const int row = d.index.count + 1;
  CellIndexEntry& e = d.index.rows[static_cast<std::size_t>(row)];
  e = CellIndexEntry();
  e.name = std::string(name);
  e.flags = rank;
  d.index.count = row;
  d.index.foundRow = row;
  d.index.foundRank = rank;
  d.index.foundAttached = 0;
  if (!WriteCellIndexFile(d.index, kCellIndexFile)) {
    d.index.count = row - 1;
    d.index.foundRow = 0;
    return -1;
  }
  return 1;
}

int LoadCell(Database& d, std::string_view name) {
  if (!d.collectionOpen) return 0;
  // The count rule applies to new cells only, below: an existing cell always opens.
  if (CheckCellName(name, 0)) {
    TellMessage(d.talk, 1);
    return 0;
  }
  FindCell(d.index, name);
  // A new cell's row and files are made under the folder's lock.
  os::FolderLock lock;
  int added = 0;
  if (d.index.foundRow == 0) {
    if (d.index.count >= kMaxCells) {
      TellMessage(d.talk, 14);
      return 0;
    }
    os::TakeWriteFailures();
    added = NewCellDialog(d, name, lock);
    if (added == 0) TellMessage(d.talk, 19);
    if (added == -1) TellWriteFailures(d.talk);
    if (added != 1 && added != 2) return 0;  // 2: another program made it meanwhile
  }
  if (added != 1) {
    if (d.index.foundAttached) {
      TellMessage(d.talk, 21);
      return 0;
    }
    if (d.index.foundRank < 1 || d.index.foundRank > 15) {
      TellMessage(d.talk, 5);
      return 0;
    }
  } else {
    const int before = d.index.count - 1;
    // Written without the store, so the cell still open keeps its contents if this fails.
    if (SaveEmptyCellFiles(name, d.index.foundRank) != 0) {
      d.index.count = before;
      d.index.foundRow = 0;
      WriteCellIndexFile(d.index, kCellIndexFile);
      TellWriteFailures(d.talk);
      return 0;
    }
  }
  const int row = d.index.foundRow;
  const int rank = d.index.foundRank;
  ClearCurrentCell(d);
  // Taken before the read: a file replaced while it is read then counts as changed by another.
  const CellFileStamps stamps = StampCellFiles(d, name);
  lock.Release();
  if (LoadObjectsOfCell(d, row) != 0) {
    TellMessage(d.talk, 6);
    return 0;
  }
  if (rank > 1 && LoadRefsOfCell(d, row, 0) != 0) TellMessage(d.talk, 7);
  // Once, at the opening: the records stay out of drawing and editing and go back with every save.
  // A file not read whole has had its own message, and is not saved over anyway.
  const std::string aside = DescribeAsideRecords(d.store, !d.load.objectLoadError, !d.load.refLoadError);
  if (!aside.empty()) d.talk->Box(kEditorCaption, std::string(name) + ": " + aside);
  d.current.row = row;
  d.current.rank = rank;
  d.current.name = std::string(name);
  NoteCellFiles(d, stamps);
  SaveCellBackup(d);
  SaveUndoBackup(d);
  RemoveRecentCell(d.recent, name);
  ShowTitleNotice(d, kNoticeLoading, d.current.name);
  return 1;
}

void ClearCurrentCell(Database& d) {
  d.current.name = "(none)";
  d.current.rank = 0;
  d.current.row = 0;
  d.current.undoBackup = 0;
  d.store.refCount.fill(0);
  d.store.boxCount = d.store.pathCount = d.store.vertexCount = 0;
  // The error flags go too: they belong to the files of the cell being closed.
  d.load.refLoadFailed = d.load.refLoadError = 0;
  d.load.objectLoadFailed = d.load.objectLoadError = 0;
  d.load.loadedCell = 0;
  d.load.levelCell.fill(0);
  d.store.FreeObjectStore();
}

int WriteCellIndex(Database& d, std::string_view name, int row, int rank) {
  SetIndexRow(d, name, row, rank);
  return WriteCellIndexFile(d.index, kCellIndexFile);
}

bool SetIndexRow(Database& d, std::string_view name, int row, int rank) {
  CellIndexEntry* e = Row(d, row);
  if (row == 0 || !e || name.empty()) return false;
  const CellIndexEntry before = *e;
  {
    ComputeCellExtent(d);
    e->name = std::string(name);
    e->flags = rank;
    // Counts and outline describe the files; a file that was not read whole keeps its old ones.
    if (!d.load.objectLoadError && !d.load.refLoadError) {
      e->left = d.extent.left;
      e->bottom = d.extent.bottom;
      e->right = d.extent.right;
      e->top = d.extent.top;
    }
    const CellFileCounts saved = SavedRecordCounts(d.store);
    if (!d.load.objectLoadError) {
      e->boxCount = saved.boxes;
      e->pathCount = saved.paths;
      e->vertexCount = saved.vertices;
    }
    if (!d.load.refLoadError) e->refCount = saved.refs;
  }
  const CellIndexEntry& after = *e;
  return after.name != before.name || after.flags != before.flags || after.left != before.left ||
         after.bottom != before.bottom || after.right != before.right || after.top != before.top ||
         after.boxCount != before.boxCount || after.pathCount != before.pathCount ||
         after.vertexCount != before.vertexCount || after.refCount != before.refCount;
}

int WriteCurrentCellFiles(Database& d, int row, int rank) {
  CellIndexEntry* e = Row(d, row);
  if (!e || row == 0) return 1;
  ShowTitleNotice(d, kNoticeSaving, e->name);
  int failed = 0;
  bool writeFailed = false;  // told once for both files
  os::TakeWriteFailures();
  if (rank > 1) {
    if (d.load.refLoadError) {
      TellMessage(d.talk, 7);
      failed = 1;
    } else if (SaveRefsOfCell(d, row) != 0) {
      writeFailed = true;
      failed = 1;
    }
  } else if (e->flags == 1 && e->refCount == 0) {
    const std::string stale = CellFilePath("", e->name, ".CL6");
    if (os::FileExists(stale)) os::RemoveFile(stale);
  }
  if (d.load.objectLoadError) {
    TellMessage(d.talk, 6);
    failed = 1;
  } else if (SaveObjectsOfCell(d, row) != 0) {
    writeFailed = true;
    failed = 1;
  }
  if (writeFailed) TellWriteFailures(d.talk);
  return failed;
}

namespace {

// The store no longer holds what the open cell's files held at the load or the last save (or a
// rank-1 cell has a stale CL6 to lose).
bool CellFilesChanged(Database& d) {
  const CellIndexEntry* e = Row(d, d.current.row);
  if (!e || d.current.row == 0) return false;
  const CellFilePrints prints = FingerprintCellFiles(d);
  const bool objectsChanged = prints.objects == 0 || prints.objects != d.current.objectsPrint;
  const bool refsChanged = d.current.rank > 1 && (prints.refs == 0 || prints.refs != d.current.refsPrint);
  const bool staleRefs = d.current.rank <= 1 && e->flags == 1 && e->refCount == 0 &&
                         os::FileExists(CellFilePath("", d.folder + e->name, ".CL6"));
  return objectsChanged || refsChanged || staleRefs;
}

// The open cell's row as a save would write it differs from the row as this program knows it.
bool IndexRowChanged(Database& d) {
  CellIndexEntry* e = Row(d, d.current.row);
  if (!e || d.current.row == 0) return false;
  const CellIndexEntry kept = *e;
  const bool changed = SetIndexRow(d, d.current.name, d.current.row, d.current.rank);
  *e = kept;
  return changed;
}

// The current view into the open rank's stored view; true when CONSTS6.DBD would change.
bool TakeRankView(Database& d) {
  ViewNow view;
  const int rank = d.current.rank;
  if (rank >= 0 && rank <= kRanks && d.hooks->CurrentView(view)) {
    RankView& r = d.settings.rankViews[static_cast<std::size_t>(rank)];
    r.width = WholeTowardZero(view.width);
    r.centreX = WholeTowardZero(view.centreX);
    r.centreY = WholeTowardZero(view.centreY);
    r.workGrid = view.workGrid;
    r.dotGrid = view.dotGrid;
    r.dotShown = view.dotShown;
  }
  return SettingsFileText(d.settings) != d.settingsText;
}

}  // namespace

int SaveOpenCellFiles(Database& d, bool* wrote, os::FolderLock* held, bool tellKeptOut) {
  bool written = false;
  if (!wrote) wrote = &written;
  *wrote = false;
  const int row = d.current.row;
  const int rank = d.current.rank;
  CellIndexEntry* e = Row(d, row);
  if (!e || row == 0) return 1;
  if (!CellFilesChanged(d)) return 0;
  const std::string name = e->name;
  CellFileStamps seen = StampCellFiles(d, name);
  while (seen != d.current.files) {
    // The folder is not held while the user thinks; the answer counts for the files as they were
    // when asked.
    if (held) held->Release();
    if (d.talk->Box(kEditorCaption, Formatted(kChangedByAnotherText, name), tell::Buttons::YesNo) !=
        tell::Answer::Yes) {
      d.talk->Box(kEditorCaption, Formatted(kOtherKeptText, name));
      ++d.savesNotMade;
      return 1;
    }
    if (!held) break;
    if (!TakeFolderForSave(d, *held, name, tellKeptOut)) return 1;
    if (!RefreshCellIndex(d)) {
      d.talk->Box(kEditorCaption, Formatted(kIndexRenumberedText, name));
      ++d.savesNotMade;
      return 1;
    }
    const CellFileStamps now = StampCellFiles(d, name);
    if (now == seen) break;
    seen = now;
  }
  *wrote = true;
  const int failed = WriteCurrentCellFiles(d, row, rank);
  // Under the folder's lock the files are now this program's, written or as they were; a file that
  // failed is written again by the next save.
  if (failed) d.current.files = StampCellFiles(d, name);
  else NoteCellFiles(d, StampCellFiles(d, name));
  return failed;
}

namespace {

// How often a waiting save tries the folder's lock again.
constexpr int kWaitStepMs = 250;

int SaveCellStateNow(Database& d, int options);

}  // namespace

bool TakeFolderForSave(Database& d, os::FolderLock& lock, std::string_view what, bool tell) {
  std::string reason;
  const auto taken = [&] { return lock.Held() || reason == os::kNoLockFileReason; };
  lock.Take(d.folder, os::LockMode::kExclusive, 0, &reason);
  if (!taken() && os::LockKeptByAnother(reason)) {
    if (!d.waitWhileRead) {
      lock.Take(d.folder, os::LockMode::kExclusive, os::kFolderLockWaitMs, &reason);
    } else {
      // Readers end when their run ends (a check may take long): the save waits for them, for a
      // program writing there only the writers' time.
      using Clock = std::chrono::steady_clock;
      auto writerSince = Clock::now();
      int notice = 0;
      d.talk->Wait(
          [&]() -> int {
            if (taken()) return 1;
            if (!os::LockKeptByAnother(reason)) return -1;
            const bool read = reason == os::kLockReadReason;
            if (read) writerSince = Clock::now();
            else if (Clock::now() - writerSince >= std::chrono::milliseconds(os::kFolderLockWaitMs)) return -1;
            const int now = read ? kNoticeWaitRead : kNoticeWaitWrite;
            if (now != notice) d.talk->SetMainTitle(notice = now, what);
            lock.Take(d.folder, os::LockMode::kExclusive, 0, &reason);
            return taken() ? 1 : 0;
          },
          kWaitStepMs);
      if (notice) d.talk->SetMainTitle(0, d.current.name);
    }
  }
  if (taken()) return true;
  const std::string ending = NotSavedEnding(what);
  d.keptOut = os::LockKeptByAnother(reason)
                  ? FolderBusyText(d.folder, ending, reason == os::kLockReadReason)
                  : FolderLockFailedText(d.folder, reason, ending);
  if (tell) d.talk->Box(kEditorCaption, d.keptOut);
  return false;
}

int SaveCellState(Database& d, int options) {
  if (!d.collectionOpen || d.saving) return 0;
  d.keptOut.clear();
  d.saving = true;
  const int result = SaveCellStateNow(d, options);
  d.saving = false;
  return result;
}

namespace {

int SaveCellStateNow(Database& d, int options) {
  if (!(options & kSaveKeepMarks)) ClearSelectionMarks(d);
  const int row = d.current.row;
  // Nothing changed, nothing written: the folder is not even waited for.
  const bool tlcCopy = d.settings.tlcOnSave == 1 && (options & kSaveAllowTlc) && row != 0;
  const bool cellChanged = (options & kSaveCellFiles) && CellFilesChanged(d);
  const bool rowChanged = IndexRowChanged(d);
  if (!TakeRankView(d) && !cellChanged && !rowChanged && !tlcCopy) return 1;
  const std::string what = row != 0 ? d.current.name : std::string("Settings");
  const bool tell = !(options & kSaveBeforeClosing);
  // Another program of the suite writing here now would be written over, or would write over this.
  // Kept out, nothing is lost yet: the store still holds the changes.
  os::FolderLock lock;
  if (!TakeFolderForSave(d, lock, what, tell)) return 0;
  // Rows another program added or changed since stay as it wrote them; only the open cell's is this
  // program's to write.
  if (!RefreshCellIndex(d)) {
    d.talk->Box(kEditorCaption, Formatted(kIndexRenumberedText, what));
    ++d.savesNotMade;
    return 0;
  }
  bool ok = true;
  bool filesOk = false;
  bool wrote = false;
  if ((options & kSaveCellFiles) && row != 0) {
    filesOk = SaveOpenCellFiles(d, &wrote, &lock, tell) == 0;
    if (!filesOk) ok = false;
  }
  os::TakeWriteFailures();  // those of writes no one checks (the backups) are not this save's
  bool rowFailed = false, settingsFailed = false;
  // The row follows the store when its files were written, or hold what the store holds; not when
  // they are another program's (its row stays too). Counts of a file not read whole stay as they were.
  const bool filesHoldStore = filesOk && StampCellFiles(d, d.current.name) == d.current.files;
  if (row != 0 && (wrote || filesHoldStore || !(options & kSaveCellFiles))) {
    if (SetIndexRow(d, d.current.name, row, d.current.rank) && !WriteCellIndexFile(d.index, kCellIndexFile)) {
      ok = false;
      rowFailed = true;
    }
  }
  if (!StoreRankView(d)) {
    ok = false;
    settingsFailed = true;
  }
  // A view or grid that could not be kept in a folder already told unwritable needs no box of its own.
  if (rowFailed || (settingsFailed && !d.toldUnwritable)) TellWriteFailures(d.talk);
  else if (settingsFailed) os::TakeWriteFailures();
  // The TLC copy is made from the files just written, and the cell is then read back from them: both
  // only make sense when the files hold what is in memory.
  if (d.settings.tlcOnSave == 1 && (options & kSaveAllowTlc) && filesHoldStore) {
    ShowTitleNotice(d, kNoticeTlcOut, d.current.name);
    d.hooks->QuietTlcOut(d.current.name);
    if (LoadObjectsOfCell(d, d.current.row) != 0) TellMessage(d.talk, 6);
    if (d.current.rank >= 2 && LoadRefsOfCell(d, d.current.row, 0) != 0) TellMessage(d.talk, 7);
  }
  return ok ? 1 : 0;
}

}  // namespace

int SaveOpenCell(Database& d, int options) {
  if (d.current.row == 0) return 0;
  int result = SaveCellState(d, options);
  PushRecentCell(d.recent, d.current.name);
  return result;
}

int SaveBeforeClosing(Database& d, int options, bool quitting) {
  if (d.saving) return 0;
  const bool open = d.current.row != 0;
  // Opening another cell with none open has nothing to save; the settings are saved at quit.
  if (!open && !quitting) return 1;
  options |= kSaveBeforeClosing;
  if (open) SaveOpenCell(d, options);
  else SaveCellState(d, options & ~kSaveCellFiles);
  if (d.keptOut.empty()) return 1;
  const std::string question =
      d.keptOut + " ... " + (quitting ? std::string(kQuitUnsavedText) : Formatted(kCloseUnsavedText, d.current.name));
  if (d.talk->Box(kEditorCaption, question, tell::Buttons::YesNo) == tell::Answer::Yes) {
    ++d.savesNotMade;
    return 1;
  }
  // Still open: out of the recent list again, as while it was open before.
  if (open) RemoveRecentCell(d.recent, d.current.name);
  return 0;
}

void ClearSelectionMarks(Database& d) {
  ObjectStore& s = d.store;
  for (int b = 1; b <= s.boxCount; ++b)
    if (std::int32_t* r = s.boxes.Slot(b)) r[0] &= kBoxFileBits;
  for (int p = 1; p <= s.pathCount; ++p)
    if (std::int32_t* r = s.paths.Slot(p)) r[0] &= kPathFileBits;
  for (int v = 1; v <= s.vertexCount; ++v)
    if (std::int32_t* r = s.vertices.Slot(v)) r[0] &= ~kVertexMemoryBits;
  for (int c = 1; c <= s.refCount[0]; ++c)
    if (std::int32_t* r = s.refs[0].Slot(c)) r[0] &= kRefFileBits;
  d.active = ActiveCounts();
}

void MarkAppendedObjects(Database& d) {
  ObjectStore& s = d.store;
  for (int b = d.load.boxBase + 1; b <= s.boxCount; ++b)
    if (std::int32_t* r = s.boxes.Slot(b)) r[0] |= kEdgesAll;
  for (int p = d.load.pathBase + 1; p <= s.pathCount; ++p)
    if (std::int32_t* r = s.paths.Slot(p)) r[0] |= kPathSelectedBit;
  for (int v = d.load.vertexBase + 1; v <= s.vertexCount; ++v)
    if (std::int32_t* r = s.vertices.Slot(v)) r[0] |= kVertexSelectedBit;
}

int StoreRankView(Database& d) {
  if (!TakeRankView(d)) return 1;
  // The drawing's scale and unit are not the editor's to change here: a program that wrote them
  // since (TLCIN into a new drawing) keeps them.
  if (os::StampFile(SettingsPath(d)) != d.settingsStamp) TakeWrittenScale(d);
  if (!WriteSettingsFile(d.settings, SettingsPath(d))) return 0;
  NoteSettingsFile(d);
  return 1;
}

namespace {

int SaveBackup(Database& d, std::string_view name, int& flag, CellFileStamps& stamps) {
  const bool ok = SaveObjectsByName(d, name) == 0 && SaveRefsByName(d, name) == 0;
  flag = ok ? 1 : 0;
  stamps = StampCellFiles(d, name);
  return flag;
}

}  // namespace

int SaveCellBackup(Database& d) {
  return SaveBackup(d, kCellBackup, d.current.cellBackup, d.current.cellBackupFiles);
}
int SaveUndoBackup(Database& d) {
  return SaveBackup(d, kUndoBackup, d.current.undoBackup, d.current.undoBackupFiles);
}

int RestoreBackup(Database& d, int kind) {
  if (d.current.row == 0) return 0;
  std::string_view name;
  if (kind == 1 && d.current.cellBackup) name = kCellBackup;
  if (kind == 2 && d.current.undoBackup) name = kUndoBackup;
  if (name.empty()) return 0;
  // Another editor in this folder writes backups of the same names: never its cell into this one.
  if (StampCellFiles(d, name) != (kind == 1 ? d.current.cellBackupFiles : d.current.undoBackupFiles)) {
    d.talk->Box(kEditorCaption, kBackupOverwrittenText);
    return 0;
  }
  ShowTitleNotice(d, kNoticeBackup, d.current.name);
  // The flags describe the cell's own files, not the backup's: a cell whose file was not read whole
  // must not have it overwritten just because its backup reads well.
  const int objectError = d.load.objectLoadError;
  const int refError = d.load.refLoadError;
  const int row = d.current.row;
  const int rank = d.current.rank;
  int failedMessage = 0;
  if (LoadObjectsByName(d, name) != 0) {
    failedMessage = 6;
  } else if (rank > 1 && LoadRefsByName(d, name) != 0) {
    failedMessage = 7;
  }
  if (failedMessage) {
    TellMessage(d.talk, failedMessage);
    if (LoadObjectsOfCell(d, row) != 0) TellMessage(d.talk, 6);
    if (rank > 1 && LoadRefsOfCell(d, row, 0) != 0) TellMessage(d.talk, 7);
    return 0;
  }
  d.load.objectLoadError = objectError;
  d.load.refLoadError = refError;
  d.load.loadedCell = row;
  SaveCellState(d, kSaveCellFiles | kSaveAllowTlc);
  return 1;
}

}  // namespace db
