#include "platform/os/lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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

// One process takes a folder again inside a write (a TLC copy in a save) without waiting on itself;
// to another program the folder stays held until the last of them lets go.
TEST(FolderLock, TakenAgainInOneProcessAndHeldUntilTheLastLetsGo) {
  Scratch s;
  os::FolderLock outer, inner, reader;
  ASSERT_TRUE(outer.Take(s.root, os::LockMode::kExclusive, 0));
  EXPECT_TRUE(inner.Take(s.root + "/", os::LockMode::kExclusive, 0)) << "the same folder however spelled";
  EXPECT_TRUE(reader.Take(s.root + "/.", os::LockMode::kShared, 0));
  os::FileLock other;  // another program's
  EXPECT_FALSE(other.Acquire(os::FolderLockPath(s.root), os::LockMode::kShared, 0));
  outer.Release();
  inner.Release();
  EXPECT_FALSE(other.Acquire(os::FolderLockPath(s.root), os::LockMode::kShared, 0));
  reader.Release();
  EXPECT_TRUE(other.Acquire(os::FolderLockPath(s.root), os::LockMode::kShared, 0));
  other.Release();

  // A write asked for inside a read would wait on itself: refused at once.
  std::string reason;
  ASSERT_TRUE(reader.Take(s.root, os::LockMode::kShared, 0));
  EXPECT_FALSE(inner.Take(s.root, os::LockMode::kExclusive, 0, &reason));
  EXPECT_EQ(reason, "held by this program for reading");
}

TEST(FileStamp, AReplacedOrRewrittenFileHasAnotherStamp) {
  Scratch s;
  s.Write("a", "one");
  const os::FileStamp first = os::StampFile(s.Path("a"));
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(os::StampFile(s.Path("a")), first);
  s.Write("b", "one");
  std::filesystem::rename(s.Path("b"), s.Path("a"));
  EXPECT_NE(os::StampFile(s.Path("a")), first) << "same size and bytes, another file";
  EXPECT_FALSE(os::StampFile(s.Path("none")).exists);
}

}  // namespace
