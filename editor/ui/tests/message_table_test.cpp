/*
 * Checks the editor's message and progress texts by number, which numbers carry the "MERO"
 * caption, and the single-instance check across forked processes.
 */
#include "editor/ui/message_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(MessageTable, TextsStandAsUsersKnowThem) {
  // Texts are compared byte for byte, spellings included.
  EXPECT_STREQ(edui::MessageText(0), "Unknown Messsage");
  EXPECT_STREQ(edui::MessageText(1), "Not a Vaild Name");
  EXPECT_STREQ(edui::MessageText(28), "Unable to find \\MERO6 Drive ... Defaulting to Current Drive");
  EXPECT_STREQ(edui::MessageText(31), "Unable to Create Folder");
  for (int n = 0; n < edui::kMessageCount; ++n) {
    EXPECT_GT(std::strlen(edui::MessageText(n)), 0u) << n;
    EXPECT_EQ(edui::MessageStyle(n), 0);
  }
  // Numbers past either end of the table fall back to message 0's text.
  EXPECT_STREQ(edui::MessageText(33), edui::MessageText(0));
  EXPECT_STREQ(edui::MessageText(-1), edui::MessageText(0));
}

TEST(MessageTable, MessageThirtyTwoIsTwoParagraphs) {
  std::string text = edui::MessageText(32);
  auto gap = text.find("\n\n");
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(text.substr(0, gap), "Menu Button Size may be Too Large ...");
  EXPECT_EQ(text.substr(gap + 2), "Set Display to Small Fonts or Use a Different Appearance");
}

TEST(MessageTable, OnlyRealFailuresAreCaptionedAsErrors) {
  // The user's own Cancel ("New Cell Aborted") and warnings after which the work goes on are no error.
  for (int n = 0; n < db::kMessageCount; ++n) {
    // Only these five numbers are captioned "MERO"; every other message has an empty caption.
    const bool notice = n == 12 || n == 19 || n == 23 || n == 28 || n == 32;
    EXPECT_STREQ(db::MessageCaption(n), notice ? "MERO" : "") << n << " " << edui::MessageText(n);
  }
}

TEST(MessageTable, ProgressTexts) {
  EXPECT_STREQ(edui::ProgressText(0), "Done !");
  EXPECT_STREQ(edui::ProgressText(9), "Sorting Cells ... DO NOT Interrupt");
  EXPECT_STREQ(edui::ProgressText(14), "Updating ...");
  // One past the progress texts gives an empty string, not a fallback as MessageText does.
  EXPECT_STREQ(edui::ProgressText(15), "");
}

TEST(SingleInstance, SecondProcessIsWarnedWhileFirstRuns) {
  // Each run gets its own folder named by its process id, removed at the end.
  auto dir = std::filesystem::temp_directory_path() / ("mero-lock-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);

  // A process started before this one holds the lock sees no other instance.
  pid_t first = fork();
  ASSERT_GE(first, 0);
  // The child reports SingleInstanceTest's result as its exit status; _exit skips the test
  // framework's teardown in the child.
  if (first == 0) _exit(edui::SingleInstanceTest());
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The parent now runs the check itself and keeps running, so the second child below gets 1.
  EXPECT_EQ(edui::SingleInstanceTest(), 0);  // the earlier one has ended
  pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) _exit(edui::SingleInstanceTest());
  waitpid(second, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
