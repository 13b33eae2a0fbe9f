// Every utility's main window, as a newcomer first sees it: under the toolbar a line says what to do
// first ("Setup, then Go"). Each program runs headless in a copy of the demo drawing and saves its
// main window; the words must stand there as the window's font draws them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/canvas.h"
#include "platform/gfx/png.h"
#include "platform/gfx/text.h"
#include "platform/os/tests/scratch.h"

namespace {

constexpr std::uint32_t kButtonFace = 0xC0C0C0;

// The place of `words` drawn in the window's font on its face colour, found in `window` (only its
// top left, where the line stands); {-1, -1} when they are not there.
std::pair<int, int> FindWords(const gfx::Surface& window, const std::string& words) {
  const auto font = gfx::UiFont();
  gfx::Surface drawn(font->Measure(words).cx, font->metrics().height, kButtonFace);
  gfx::Canvas c(drawn);
  c.SetFont(font);
  c.SetBackgroundMode(gfx::BackgroundMode::Transparent);
  c.SetTextColor(0x000000);
  c.TextOut(0, 0, words);
  for (int y = 0; y + drawn.height <= std::min(window.height, 120); ++y)
    for (int x = 0; x + drawn.width <= window.width && x < 40; ++x) {
      bool same = true;
      for (int j = 0; j < drawn.height && same; ++j)
        for (int i = 0; i < drawn.width && same; ++i)
          same = (window.Row(y + j)[x + i] & 0xFFFFFF) == drawn.Row(j)[i];
      if (same) return {x, y};
    }
  return {-1, -1};
}

TEST(MainWindow, EveryUtilityTellsWhatToDoFirstUnderItsToolbar) {
  struct Case {
    const char* program;
    const char* words;
    const char* before;  // answers for what the program opens at once
  };
  const Case cases[] = {
      {"wstrmexp", "Setup, then Go", ""},
      {"wstrmimp", "Setup, then Go", ""},
      {"wcalexp", "Setup, then Go", ""},
      {"wcalimp", "Setup, then Go", ""},
      {"wxchexp", "Setup, then Go", ""},
      {"wxchimp", "Setup, then Layers, then Go", ""},
      {"wmeroll", "Setup, then Go", ""},
      {"wmerockt", "Setup and Trace, then Go", ""},
      {"wplaner", "Setup, then Go", ""},
      {"wmerodrc", "Setup, then Go", ""},
      {"wmerouue", "Setup, then Go", ""},
      {"whpv", "Topics to Read, Manual to Print", "answer LISTER press cancel\n"},
  };
  ostest::Scratch s;
  std::filesystem::copy(MERO_DEMO_DIR, s.Path("drawing"), std::filesystem::copy_options::recursive);
  s.Write("drawing/CONSTS6.DBD", "6.05\r\n20\r\num\r\n");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.program);
    s.Write("run.script", std::string(k.before) + "wait\nsnapshot " + s.Path(k.program) + ".png\nquit\n");
    const std::string command = "cd '" + s.Path("drawing") + "' && XDG_RUNTIME_DIR='" + s.root +
                                "' QT_QPA_PLATFORM=offscreen MERO_SCRIPT='" + s.Path("run.script") +
                                "' MERO_LOG='" + s.Path("run.log") + "' '" MERO_SUITE_DIR "/" + k.program +
                                "' > '" + s.Path("run.out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << s.Read("run.log") << s.Read("run.out");
    gfx::Surface window;
    ASSERT_EQ(gfx::LoadPng(s.Path(std::string(k.program) + ".png"), window), 1);
    const auto [x, y] = FindWords(window, k.words);
    EXPECT_GE(x, 0) << "no \"" << k.words << "\" in the window";
    // Under the toolbar, whose buttons keep the top of the window.
    EXPECT_GE(y, 20);
    EXPECT_NE(s.Read("run.log").find("dialog "), std::string::npos);
  }
}

}  // namespace
