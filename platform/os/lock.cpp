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

namespace {

// A new lock file is made under a temporary name, opened to everyone who can reach the folder (the
// maker's umask would keep other users out of a lock they must share), and only then linked in
// under its own name, so no program ever finds it closed. -1 with errno when it could not be made;
// EEXIST when another program made it meanwhile.
int MakeLockFile(const std::string& native) {
  std::string temp = TempTemplateFor(native);
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  fchmod(fd, 0666);
  if (link(temp.c_str(), native.c_str()) == 0) {
    unlink(temp.c_str());
    return fd;
  }
  const int error = errno;
  unlink(temp.c_str());
  close(fd);
  if (error == EEXIST) {
    errno = EEXIST;
    return -1;
  }
  // A file system without hard links: made in place, opened to all at once.
  const int made = open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (made >= 0) fchmod(made, 0666);
  return made;
}

// No file can be made in a folder this user may not write, nor in one that is not there.
bool FolderTakesNoFile(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR;
}

}  // namespace

bool FileLock::Acquire(std::string_view lockPath, LockMode mode, int waitMs, std::string* reason) {
  Release();
  const std::string native = NativePath(lockPath);
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
    fd = open(native.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    // Read access is enough for the lock: a lock file this user may only read still locks.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
      fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) break;
    if (errno == ENOTDIR) {
      if (reason) *reason = kNoLockFileReason;  // no folder there
      return false;
    }
    if (errno != ENOENT) {
      // There, but closed to this user (another user's, made private): working on without it
      // would let both write at once.
      if (reason) *reason = std::strerror(errno);
      return false;
    }
    fd = MakeLockFile(native);
    if (fd >= 0 || errno == EEXIST) continue;
    const int error = errno;
    if (reason) *reason = FolderTakesNoFile(error) ? kNoLockFileReason : std::strerror(error);
    return false;
  }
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
  // A write kept out only by readers is told apart from one kept out by another write.
  bool readers = false;
  if (mode == LockMode::kExclusive && flock(fd, LOCK_SH | LOCK_NB) == 0) {
    readers = true;
    flock(fd, LOCK_UN);
  }
  close(fd);
  if (reason) *reason = readers ? kLockReadReason : kLockHeldReason;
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
