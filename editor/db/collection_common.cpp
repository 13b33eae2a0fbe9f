/*
 * Helpers shared by the collection commands: name checks, yes/no and progress boxes, the index
 * write, and the paths of a cell's CL6 and BP6. ResetWorkArea empties the store and load state
 * before a command loads some cell's tables. RefFileSwap replaces several CL6 files as one step.
 * Stage writes each new table under a ".NEW" name. Swap moves each old file to ".OLD" and the new
 * one into place, and on a failure undoes the entries it has already swapped. Keep then deletes
 * the ".OLD" files, while Undo puts them back. Unless Keep ran, the destructor removes every
 * staged file that was never swapped.
 */
#include <cctype>

#include "editor/db/cell_files.h"
#include "editor/db/collection.h"
#include "editor/db/collection_internal.h"
#include "editor/db/file_names.h"
#include "editor/db/helpers.h"
#include "editor/db/message_table.h"
#include "platform/os/path.h"

namespace db {

std::string DialogName(std::string_view typed) {
  // The name is cut to kMaxCellNameLength first and then upper-cased, so a longer typed name
  // becomes its leading characters.
  std::string name(typed.substr(0, kMaxCellNameLength));
  // The cast to unsigned char keeps std::toupper defined for bytes above 127.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

bool PoolCollectionPresent(Database& d) {
  const std::string& pool = d.form.poolFolder;
  // The pool folder is joined to the file name with no separator added.
  if (pool.empty() || !os::FileExists(pool + std::string(kCellIndexFile))) {
    TellMessage(d.talk, 18);
    return false;
  }
  return true;
}

namespace collection {

void ResetWorkArea(Database& d) {
  ObjectStore& s = d.store;
  s.boxCount = s.pathCount = s.vertexCount = 0;
  s.refCount.fill(0);
  LoadState& l = d.load;
  l.refBase = l.boxBase = l.pathBase = l.vertexBase = 0;
  l.refLoadFailed = l.refLoadError = l.objectLoadFailed = l.objectLoadError = 0;
  l.levelCell.fill(0);
  l.loadedCell = 0;
}

bool NameUsable(Database& d, std::string_view name) {
  if (CheckCellName(name, 0) == 0) return true;
  TellMessage(d.talk, 1);
  return false;
}

bool Sure(tell::Talk& t, std::string_view caption, std::string_view text) {
  return t.Box(caption, text, tell::Buttons::YesNo) == tell::Answer::Yes;
}

void ShowStage(tell::Talk& t, int stage) {
  t.SetItemText(stage == kStageDone ? kDoneItem : kStageItem, ProgressText(stage));
}

bool WriteIndexOrTell(Database& d) {
  if (WriteCellIndexFile(d.index, kCellIndexFile)) return true;
  TellWriteFailures(d.talk);
  return false;
}

std::string RefFile(std::string_view name) { return CellFilePath("", name, ".CL6"); }
std::string ObjectFile(std::string_view name) { return CellFilePath("", name, ".BP6"); }

bool LoadRefsOrNone(Database& d, int row) {
  // A result of 0 means the table was read. A result above 0 with no load error and no CL6 on disk
  // means a cell that places nothing, so the count is set to 0. A negative result fails with no
  // message.
  const int loaded = LoadRefsOfCell(d, row, 0);
  if (loaded == 0) return true;
  if (loaded > 0 && !d.load.refLoadError &&
      !os::FileExists(RefFile(d.index.rows[static_cast<std::size_t>(row)].name))) {
    d.store.refCount[0] = 0;
    return true;
  }
  if (loaded > 0) TellMessage(d.talk, 7);
  return false;
}

namespace {

// Cell names hold no ".", so these never meet a cell's own files.
std::string StagedFile(std::string_view name) { return RefFile(std::string(name) + ".NEW"); }
std::string OldFile(std::string_view name) { return RefFile(std::string(name) + ".OLD"); }

void RemoveIfThere(const std::string& path) {
  if (os::FileExists(path)) os::RemoveFile(path);
}

}  // namespace

RefFileSwap::~RefFileSwap() {
  if (kept_) return;
  for (const Entry& e : entries_)
    if (!e.swapped) RemoveIfThere(StagedFile(e.name));
}

bool RefFileSwap::Stage(Database& d, const std::string& name) {
  RemoveIfThere(StagedFile(name));
  Entry e;
  e.name = name;
  // The entry is recorded before the write, so the destructor also clears a staged file whose
  // write failed.
  entries_.push_back(e);
  return SaveCellRefs(d, name + ".NEW", 0) == 0;
}

bool RefFileSwap::Swap() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // A leftover ".OLD" from an earlier run is cleared so the old file can be renamed onto that
    // name.
    RemoveIfThere(OldFile(e.name));
    e.hadOld = os::FileExists(RefFile(e.name));
    // The new table takes the old file's spelling.
    e.real = e.hadOld ? os::NativePath(RefFile(e.name)) : FileNameForWrite(RefFile(e.name));
    bool ok = !e.hadOld || os::RenameFile(e.real, FileNameForWrite(OldFile(e.name)));
    if (ok && !os::RenameFile(StagedFile(e.name), e.real)) {
      // If the new table cannot take the real name, the old file is put back before the earlier
      // entries are undone.
      if (e.hadOld) os::RenameFile(OldFile(e.name), e.real);
      ok = false;
    }
    if (!ok) {
      UndoFirst(i);
      return false;
    }
    e.swapped = true;
  }
  return true;
}

void RefFileSwap::UndoFirst(std::size_t n) {
  // This counts down from n-1 to 0, undoing the last swap first; the entry that failed is not
  // marked swapped.
  for (std::size_t i = n; i-- > 0;) {
    Entry& e = entries_[i];
    if (!e.swapped) continue;
    // The new table goes back to its staging name, so the destructor clears it away.
    os::RenameFile(e.real, FileNameForWrite(StagedFile(e.name)));
    if (e.hadOld) os::RenameFile(OldFile(e.name), e.real);
    e.swapped = false;
  }
}

void RefFileSwap::Keep() {
  for (const Entry& e : entries_)
    if (e.swapped && e.hadOld) RemoveIfThere(OldFile(e.name));
  kept_ = true;
}

void RefFileSwap::Undo() { UndoFirst(entries_.size()); }

}  // namespace collection
}  // namespace db
