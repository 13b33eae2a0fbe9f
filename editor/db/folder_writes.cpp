#include "editor/db/folder_writes.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/os/path.h"

namespace db {

std::string FolderBusyText(std::string_view folder, std::string_view ending) {
  std::string shown = folder.empty() ? os::CurrentFolder() : os::NativePath(folder);
  if (char* real = realpath(shown.c_str(), nullptr)) {
    shown = real;
    std::free(real);
  }
  return "Drawing Folder " + shown + " is being Written by Another Program ... " + std::string(ending);
}

bool TakeFolderForWrite(os::FolderLock& lock, std::string_view folder, tell::Talk& talk,
                        std::string_view caption, std::string_view ending) {
  std::string reason;
  if (lock.Take(folder, os::LockMode::kExclusive, os::kFolderLockWaitMs, &reason)) return true;
  if (reason != os::kLockHeldReason) return true;
  talk.Box(caption, FolderBusyText(folder, ending));
  return false;
}

int AdoptCellIndex(CellIndex& mine, const CellIndex& now) {
  if (now.count < mine.count) return 0;
  for (int row = 1; row <= mine.count; ++row)
    if (now.rows[static_cast<std::size_t>(row)].name != mine.rows[static_cast<std::size_t>(row)].name) return 0;
  for (int row = 1; row <= now.count; ++row)
    mine.rows[static_cast<std::size_t>(row)] = now.rows[static_cast<std::size_t>(row)];
  mine.count = now.count;
  return 1;
}

int RefreshCellIndex(Database& d) {
  auto now = std::make_unique<CellIndex>();
  if (ReadCellIndexFile(*now, d.folder + std::string(kCellIndexFile)) != 1) return 1;
  return AdoptCellIndex(d.index, *now);
}

}  // namespace db
