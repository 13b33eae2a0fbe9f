#include "platform/os/lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// A lock file is shared by every user who works in the folder: whatever the maker's umask, the one it
// makes can be opened by the others, and it is never seen under its name before it is.
TEST(FileLock, ANewLockFileIsOpenToEveryUserWhateverTheUmask) {
  Scratch s;
  const mode_t saved = umask(077);
  os::FileLock lock;
  const bool taken = lock.Acquire(os::FolderLockPath(s.root), os::LockMode::kExclusive, 0);
  umask(saved);
  ASSERT_TRUE(taken);
  struct stat st;
  ASSERT_EQ(stat(s.Path(".mero-lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(s.root)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{".mero-lock"}) << "nothing of its making left beside it";
}

// Why no lock was taken decides what a program does: wait and refuse, go on where nothing can be
// written at all, or refuse with the system's reason when the lock file is there but closed to it.
TEST(FileLock, WhyNoLockWasTaken) {
  Scratch s;
  const std::string path = os::FolderLockPath(s.root);
  os::FileLock reader, writer, mine;
  std::string reason;
  ASSERT_TRUE(reader.Acquire(path, os::LockMode::kShared, 0));
  EXPECT_FALSE(mine.Acquire(path, os::LockMode::kExclusive, 40, &reason));
  EXPECT_EQ(reason, os::kLockReadReason) << "only readers keep the write out";
  EXPECT_TRUE(os::LockKeptByAnother(reason));
  reader.Release();
  ASSERT_TRUE(writer.Acquire(path, os::LockMode::kExclusive, 0));
  for (os::LockMode mode : {os::LockMode::kShared, os::LockMode::kExclusive}) {
    EXPECT_FALSE(mine.Acquire(path, mode, 40, &reason));
    EXPECT_EQ(reason, os::kLockHeldReason);
  }
  writer.Release();

  EXPECT_FALSE(mine.Acquire(s.Path("no-such-folder/.mero-lock"), os::LockMode::kShared, 0, &reason));
  EXPECT_EQ(reason, os::kNoLockFileReason) << "a missing folder";

  // A lock file no one can open (a link to itself) is no lock to work without.
  const std::string loop = s.Path("loop");
  std::filesystem::create_directory(loop);
  std::filesystem::create_symlink(".mero-lock", loop + "/.mero-lock");
  for (os::LockMode mode : {os::LockMode::kShared, os::LockMode::kExclusive}) {
    EXPECT_FALSE(mine.Acquire(os::FolderLockPath(loop), mode, 0, &reason));
    EXPECT_EQ(reason, std::strerror(ELOOP));
    EXPECT_FALSE(os::LockKeptByAnother(reason));
    EXPECT_FALSE(mine.Held());
  }
}

// Two users: the lock file one made private (the lock of another build, or made by hand) refuses
// the other, who could write the folder; a folder the other cannot write holds no lock of theirs and
// refuses nothing. Run as another user, as root can open any file.
TEST(FileLock, AnotherUsersPrivateLockFileRefusesAndAFolderThatCannotBeWrittenDoesNot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  Scratch s;
  const std::string shared = s.Path("shared"), closed = s.Path("closed");
  std::filesystem::create_directory(shared);
  std::filesystem::create_directory(closed);
  chmod(s.root.c_str(), 0755);
  chmod(shared.c_str(), 0777);
  chmod(closed.c_str(), 0755);
  s.Write("shared/.mero-lock", "");
  ASSERT_EQ(chown(s.Path("shared/.mero-lock").c_str(), 65533, 65533), 0);
  chmod(s.Path("shared/.mero-lock").c_str(), 0600);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    std::string said;
    if (setgid(65534) == 0 && setuid(65534) == 0) {
      for (const std::string& folder : {shared, closed}) {
        std::string reason;
        os::FileLock lock;
        said += (lock.Acquire(os::FolderLockPath(folder), os::LockMode::kExclusive, 0, &reason) ? "taken" : reason) + "|";
      }
    }
    (void)!write(out[1], said.data(), said.size());
    _exit(0);
  }
  close(out[1]);
  char buffer[256];
  const ssize_t got = read(out[0], buffer, sizeof buffer);
  close(out[0]);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(std::string(buffer, got > 0 ? std::size_t(got) : 0),
            std::string(std::strerror(EACCES)) + "|" + os::kNoLockFileReason + "|");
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
