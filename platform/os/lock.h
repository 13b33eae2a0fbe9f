// Advisory locks between the programs of the suite. They hold across processes, desktop sessions and
// users (unlike the per-session instance check), and a holder that is killed lets go at once.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace os {

enum class LockMode { kShared, kExclusive };

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // Takes the lock on `lockPath`, waiting up to waitMs for another holder to let go (0: only a try).
  // A missing lock file is made, open to every user who can reach the folder. False when another
  // holder kept the lock that long (kLockHeldReason, or kLockReadReason when only readers kept out a
  // write), when no file can be made in the folder (kNoLockFileReason: missing, or not this user's to
  // write), or when the lock file cannot be made or opened (the system's reason, in `reason`).
  bool Acquire(std::string_view lockPath, LockMode mode, int waitMs, std::string* reason = nullptr);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

inline constexpr const char* kLockHeldReason = "held by another program of the suite";
inline constexpr const char* kLockReadReason = "read by another program of the suite";
inline constexpr const char* kNoLockFileReason = "no file can be made in the folder";
// Another program keeps the lock (to write, or to read).
inline bool LockKeptByAnother(std::string_view reason) {
  return reason == kLockHeldReason || reason == kLockReadReason;
}

// The lock file of a drawing folder (or of any folder the suite writes into): a program holds it
// exclusive for the time of each write there, and shared while it reads what must not change under it.
std::string FolderLockPath(std::string_view folder);
inline constexpr const char* kFolderLockName = ".mero-lock";

// Waiting time of a program that writes into a folder another program of the suite is writing.
inline constexpr int kFolderLockWaitMs = 10000;

}  // namespace os

namespace os {

// A folder's lock (FolderLockPath) held by this process for one piece of work. A second take of a
// folder this process holds already (a TLC copy made inside a save) costs nothing and always
// succeeds, except a write asked for inside a read; the lock goes when the last holder lets go.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool Take(std::string_view folder, LockMode mode, int waitMs, std::string* reason = nullptr);
  void Release();
  bool Held() const { return !key_.empty(); }

 private:
  std::string key_;
};

// What a file is now: whether it is there, its device, inode, size and modification time. Two equal
// stamps of a path say nobody replaced or wrote the file between them.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, modified = 0;  // bytes, nanoseconds
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampFile(std::string_view path);

}  // namespace os
