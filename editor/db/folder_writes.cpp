/*
 * Guards work on a drawing folder with the folder lock and builds the texts that say why the lock
 * was refused. TakeFolder asks the lock, sorts a refusal into busy or failed, and fills the
 * matching text, which TellRefusal and the two TakeFolderFor wrappers show in a box. Every text
 * names the folder through ShownFolder. The cell-index functions reread the index file and take
 * its rows only when every row already held keeps its number and name.
 */
#include "editor/db/folder_writes.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/os/path.h"

namespace db {

namespace {

// An empty folder stands for the current one. A native path that comes back empty falls back to
// the text as given. realpath then makes the path absolute when the folder exists; otherwise the
// path is shown unresolved.
std::string ShownFolder(std::string_view folder) {
  std::string shown = folder.empty() ? os::CurrentFolder() : os::NativePath(folder);
  if (shown.empty()) shown = std::string(folder);
  if (char* real = realpath(shown.c_str(), nullptr)) {
    shown = real;
    std::free(real);
  }
  return shown;
}

bool TellRefusal(os::FolderLock& lock, std::string_view folder, os::LockMode mode, tell::Talk& talk,
                 std::string_view caption, std::string_view ending) {
  std::string refusal;
  if (TakeFolder(lock, folder, mode, ending, &refusal)) return true;
  talk.Box(caption, refusal);
  return false;
}

// "Drawing Folder PATH" or, for a folder of TLC files alone, which is no drawing, "Folder PATH".
std::string FolderWords(std::string_view folder) {
  const std::string shown = ShownFolder(folder);
  // A folder counts as a drawing only when its cell index file is there, so a folder of TLC files
  // alone gets the plain wording.
  const bool drawing = os::FileExists(shown + "/" + std::string(kCellIndexFile));
  return (drawing ? "Drawing Folder " : "Folder ") + shown;
}

}  // namespace

std::string FolderBusyText(std::string_view folder, std::string_view ending, bool read) {
  return FolderWords(folder) + (read ? " is being Read" : " is being Written") + " by Another Program ... " +
         std::string(ending);
}

std::string FolderUnwritableText(std::string_view folder, std::string_view reason, std::string_view ending) {
  return FolderWords(folder) + " Cannot be Written (" + std::string(reason) + ") ... " + std::string(ending);
}

std::string FolderLockFailedText(std::string_view folder, std::string_view reason, std::string_view ending) {
  std::string lockFile = ShownFolder(folder);
  // Adds the separator only when it is missing, so "/d" and "/d/" both give "/d/" before the lock
  // file name.
  if (lockFile.empty() || lockFile.back() != '/') lockFile += '/';
  return "Unable to Lock " + lockFile + os::kFolderLockName + " (" + std::string(reason) + ") ... " +
         std::string(ending);
}

bool TakeFolder(os::FolderLock& lock, std::string_view folder, os::LockMode mode, std::string_view ending,
                std::string* refusal) {
  std::string reason;
  // A folder where no lock file can be made counts as taken, because this program's own reads and
  // writes there report their failures.
  if (lock.Take(folder, mode, os::kFolderLockWaitMs, &reason) || reason == os::kNoLockFileReason) return true;
  // With a null refusal the caller learns only false. A reason saying another program keeps the
  // lock gives the busy text, with "being Read" when that program holds it for reading. Any other
  // reason gives the lock-failed text with the reason shown.
  if (refusal)
    *refusal = os::LockKeptByAnother(reason) ? FolderBusyText(folder, ending, reason == os::kLockReadReason)
                                             : FolderLockFailedText(folder, reason, ending);
  return false;
}

bool TakeFolderForWrite(os::FolderLock& lock, std::string_view folder, tell::Talk& talk,
                        std::string_view caption, std::string_view ending) {
  return TellRefusal(lock, folder, os::LockMode::kExclusive, talk, caption, ending);
}

bool TakeFolderForRead(os::FolderLock& lock, std::string_view folder, tell::Talk& talk,
                       std::string_view caption, std::string_view ending) {
  return TellRefusal(lock, folder, os::LockMode::kShared, talk, caption, ending);
}

int AdoptCellIndex(CellIndex& mine, const CellIndex& now) {
  // Every row of mine, from 1 to count, must still stand in now under the same name; rows past
  // mine.count are new. Example: mine A,B,C against now A,B,C,D gives 1 and four rows. Against
  // A,X,C or A,B it gives 0 and mine is unchanged. Row 0 is never compared or copied.
  if (now.count < mine.count) return 0;
  for (int row = 1; row <= mine.count; ++row)
    if (now.rows[static_cast<std::size_t>(row)].name != mine.rows[static_cast<std::size_t>(row)].name) return 0;
  for (int row = 1; row <= now.count; ++row)
    mine.rows[static_cast<std::size_t>(row)] = now.rows[static_cast<std::size_t>(row)];
  mine.count = now.count;
  return 1;
}

int RefreshCellIndex(Database& d) {
  // The fresh index is read into its own table, so a failed or partial read never touches d.index.
  // Any result other than 1 keeps the table and reports 1.
  auto now = std::make_unique<CellIndex>();
  if (ReadCellIndexFile(*now, d.folder + std::string(kCellIndexFile)) != 1) return 1;
  return AdoptCellIndex(d.index, *now);
}

}  // namespace db
