#include "platform/os/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <cstring>
#include <ctime>

#include "platform/os/path.h"

namespace os {

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileLock::Acquire(std::string_view lockPath, LockMode mode, int waitMs, std::string* reason) {
  Release();
  const std::string native = NativePath(lockPath);
  int fd = open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder still locks
  if (fd < 0) {
    if (reason) *reason = std::strerror(errno);
    return false;
  }
  const int op = (mode == LockMode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  int waited = 0;
  for (;;) {
    if (flock(fd, op) == 0) {
      fd_ = fd;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      if (reason) *reason = std::strerror(errno);
      close(fd);
      return false;
    }
    if (waited >= waitMs) break;
    const int step = 20;
    struct timespec ts {0, step * 1000000L};
    nanosleep(&ts, nullptr);
    waited += step;
  }
  close(fd);
  if (reason) *reason = kLockHeldReason;
  return false;
}

void FileLock::Release() {
  if (fd_ >= 0) {
    close(fd_);  // closing the last descriptor lets go of the flock
    fd_ = -1;
  }
}

std::string FolderLockPath(std::string_view folder) {
  std::string path(folder.empty() ? std::string_view(".") : folder);
  if (path.back() != '/' && path.back() != '\\') path += '/';
  return path + kFolderLockName;
}

}  // namespace os

namespace os {

namespace {

struct HeldFolder {
  FileLock lock;
  LockMode mode = LockMode::kShared;
  int holders = 0;
};

std::mutex heldMutex;
std::map<std::string, HeldFolder>& HeldFolders() {
  static std::map<std::string, HeldFolder> held;
  return held;
}

// One name for one folder, however it was spelled.
std::string FolderKey(std::string_view folder) {
  std::string native = folder.empty() ? std::string(".") : NativePath(folder);
  if (native.empty()) native = std::string(folder);
  char* real = realpath(native.c_str(), nullptr);
  if (!real) return native;
  std::string key(real);
  std::free(real);
  return key;
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

bool FolderLock::Take(std::string_view folder, LockMode mode, int waitMs, std::string* reason) {
  Release();
  const std::string key = FolderKey(folder);
  std::lock_guard<std::mutex> guard(heldMutex);
  auto found = HeldFolders().find(key);
  if (found != HeldFolders().end()) {
    if (mode == LockMode::kExclusive && found->second.mode != LockMode::kExclusive) {
      if (reason) *reason = "held by this program for reading";
      return false;
    }
    ++found->second.holders;
    key_ = key;
    return true;
  }
  HeldFolder entry;
  if (!entry.lock.Acquire(FolderLockPath(folder), mode, waitMs, reason)) return false;
  entry.mode = mode;
  entry.holders = 1;
  HeldFolders().emplace(key, std::move(entry));
  key_ = key;
  return true;
}

void FolderLock::Release() {
  if (key_.empty()) return;
  std::lock_guard<std::mutex> guard(heldMutex);
  auto found = HeldFolders().find(key_);
  if (found != HeldFolders().end() && --found->second.holders <= 0) HeldFolders().erase(found);
  key_.clear();
}

FileStamp StampFile(std::string_view path) {
  FileStamp stamp;
  const std::string native = NativePath(path);
  struct stat st;
  if (native.empty() || stat(native.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace os
