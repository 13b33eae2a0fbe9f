#include "platform/os/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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
