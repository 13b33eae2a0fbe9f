#include "platform/os/lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/tests/scratch.h"

namespace {

using ostest::Scratch;

// flock holds per open file, so two locks of one process stand for two programs.
TEST(FileLock, WritersExcludeEachOtherAndReadersShare) {
  Scratch s;
  const std::string path = os::FolderLockPath(s.root);
  os::FileLock a, b;
  std::string reason;
  ASSERT_TRUE(a.Acquire(path, os::LockMode::kExclusive, 0));
  EXPECT_FALSE(b.Acquire(path, os::LockMode::kExclusive, 60, &reason));
  EXPECT_EQ(reason, "held by another program of the suite");
  EXPECT_FALSE(b.Acquire(path, os::LockMode::kShared, 0));
  a.Release();
  ASSERT_TRUE(a.Acquire(path, os::LockMode::kShared, 0));
  EXPECT_TRUE(b.Acquire(path, os::LockMode::kShared, 0));
  os::FileLock c;
  EXPECT_FALSE(c.Acquire(path, os::LockMode::kExclusive, 0));
  a.Release();
  b.Release();
  EXPECT_TRUE(c.Acquire(path, os::LockMode::kExclusive, 0));
}

TEST(FileLock, AKilledHolderLetsGoAndAWaiterGetsIt) {
  Scratch s;
  const std::string path = os::FolderLockPath(s.root);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    os::FileLock held;
    held.Acquire(path, os::LockMode::kExclusive, 0);
    char c = 1;
    (void)!write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  os::FileLock mine;
  EXPECT_FALSE(mine.Acquire(path, os::LockMode::kExclusive, 0));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(mine.Acquire(path, os::LockMode::kExclusive, 2000));
  close(ready[0]);
  close(ready[1]);
}

TEST(FileLock, AFolderThatCannotHoldTheLockFileSaysWhy) {
  std::string reason;
  os::FileLock lock;
  EXPECT_FALSE(lock.Acquire("/nonexistent-folder-of-mero/.mero-lock", os::LockMode::kExclusive, 0, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(lock.Held());
}

}  // namespace
