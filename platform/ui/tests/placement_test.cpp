// Where windows open: inside the screen's available area, dialogs centred on their owner.
#include <functional>

#include "platform/ui/box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/placement.h"
#include "platform/ui/tests/fixture.h"

namespace uitest {
namespace {

using namespace ui;

bool Inside(const Rect& r, const Rect& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

TEST(PlaceInside, MovesAndCutsIntoTheArea) {
  const Rect area{100, 50, 900, 650};
  struct Case {
    Rect wanted, placed;
  } cases[] = {
      {{200, 100, 500, 300}, {200, 100, 500, 300}},    // inside already: left alone
      {{-211, -180, 413, 340}, {100, 50, 724, 570}},   // off the top left (a dialog centred on a corner window)
      {{700, 500, 1000, 700}, {600, 450, 900, 650}},   // off the bottom right
      {{0, 0, 1200, 900}, {100, 50, 900, 650}},        // larger than the area: cut, at its top left
      {{300, -40, 1300, 100}, {100, 50, 900, 190}},    // wider only
      {{900, 650, 1000, 700}, {800, 600, 900, 650}},   // wholly outside
  };
  for (const Case& c : cases) {
    const Rect got = PlaceInside(c.wanted, area);
    EXPECT_EQ(got, c.placed) << c.wanted.left << "," << c.wanted.top << " " << c.wanted.Width() << "x"
                             << c.wanted.Height();
    EXPECT_TRUE(Inside(got, area));
  }
  EXPECT_EQ(CentredOn({0, 0, 200, 76}, 624, 520), (Rect{-212, -222, 412, 298}));
}

// Where the dialog FORM of `main` shows once open, after `init` ran in its InitDialog.
Rect ShownForm(Wnd main, const std::function<void(Wnd)>& init) {
  Rect shown;
  RunDialog("FORM", main, [&](Wnd d, Message m, WParam, LParam) -> Result {
    if (m == msg::InitDialog) {
      init(d);
      Post(d, msg::User);
      return 1;
    }
    if (m == msg::User) {
      shown = WindowRect(d);
      FinishDialog(d, 1);
      return 1;
    }
    return 0;
  });
  return shown;
}

// A map window opened over a progress window: beside it where the screen has room, else where it
// covers the least of it.
TEST(ClearOf, LeavesTheOtherWindowInSightWhereTheAreaAllows) {
  const Rect area{0, 0, 1280, 1024};
  const Rect display{0, 0, 704, 424};
  struct Case {
    Rect wanted, area, placed;
  } cases[] = {
      {{0, 0, 548, 414}, area, {704, 0, 1252, 414}},                        // to the right
      {{0, 0, 548, 414}, {0, 0, 1024, 900}, {0, 424, 548, 838}},            // below: no room to the right
      {{800, 500, 1348, 914}, area, {732, 500, 1280, 914}},                 // clear where it is, kept inside
      {{0, 0, 548, 414}, {0, 0, 800, 600}, {252, 186, 800, 600}},           // a small screen: the least covered
  };
  for (const Case& c : cases) {
    const Rect got = ClearOf(c.wanted, display, c.area);
    EXPECT_EQ(got, c.placed) << c.wanted.left << "," << c.wanted.top << " in " << c.area.Width() << "x"
                             << c.area.Height() << ": " << got.left << "," << got.top << " " << got.right << ","
                             << got.bottom;
    EXPECT_TRUE(Inside(got, c.area));
  }
}

TEST_F(UiTest, AWindowAsWideAsItsMenuBarNeedsShowsEveryItem) {
  Wnd w = MakeRecorded(0, {}, 120, 80);
  Show(w, show::Normal);
  SetMenuBar(w, {{10, "&Help"}, {11, "&Read"}, {12, "&Map"}, {13, "&Setup"}, {14, "&Go"}, {15, "&Compare"}});
  EXPECT_TRUE(MenuBarFolds(w));
  const int needed = MenuBarWidth(w);
  ASSERT_GT(needed, 120);
  Move(w, 0, 0, needed, 80);
  EXPECT_FALSE(MenuBarFolds(w));
  // The width asked for is the bar's own, with a few pixels of its margins to spare.
  Move(w, 0, 0, needed - 12, 80);
  EXPECT_TRUE(MenuBarFolds(w));
  Destroy(w);
}

// A dialog its procedure moves to the very corner where it was made, after growing it, stays there
// rather than being centred again at its new size.
TEST_F(UiTest, ADialogMovedToWhereItWasMadeKeepsThatPlace) {
  Wnd main = MakeRecorded(0, {}, 640, 600);
  Move(main, 100, 100, 640, 600);
  Rect made;
  const Rect shown = ShownForm(main, [&](Wnd d) {
    made = WindowRect(d);
    Move(d, made.left, made.top, made.Width() + 80, made.Height() + 80);  // grown where it is
    Move(d, made.left, made.top, made.Width() + 80, made.Height() + 80);  // and put there on purpose
  });
  // (within the frame the device adds once it is shown; centred again it would lie 40 pixels off)
  EXPECT_NEAR(shown.left, made.left, 4);
  EXPECT_NEAR(shown.top, made.top, 4);
  Destroy(main);
}

TEST_F(UiTest, WindowsAskedForOffTheScreenOpenInsideIt) {
  const Rect area = AvailableArea();
  ASSERT_FALSE(area.IsEmpty());
  for (const Rect& asked : {Rect{-400, -300, -80, -60}, Rect{area.right - 100, area.bottom - 50, area.right + 220,
                                                              area.bottom + 190}}) {
    Wnd w = MakeRecorded(0, {}, asked.Width(), asked.Height());
    ASSERT_NE(w, 0u);
    Move(w, asked.left, asked.top, asked.Width(), asked.Height());
    const Rect at = WindowRect(w);
    EXPECT_TRUE(Inside(at, area)) << at.left << "," << at.top;
    EXPECT_EQ(at.Width(), asked.Width());
    EXPECT_EQ(at.Height(), asked.Height());
    Destroy(w);
  }
}

// The viewer's and the checker's case: a small main window in the corner owns a large dialog.
TEST_F(UiTest, DialogsOfACornerWindowOpenInsideTheScreenAndOthersCentredOnTheirOwner) {
  const Rect area = AvailableArea();
  struct Case {
    int x, y;           // the owner's place
    int grow;           // what InitDialog adds to the dialog's size
    bool centred;       // the dialog is centred on its owner
  };
  const int midX = (area.left + area.right) / 2 - 100, midY = (area.top + area.bottom) / 2 - 38;
  const Case cases[] = {{0, 0, 0, false}, {0, 0, 200, false}, {area.right - 200, area.bottom - 76, 0, false},
                        {midX, midY, 0, true}, {midX, midY, 60, true}};
  for (const Case& c : cases) {
    Wnd main = MakeRecorded(0, {}, 200, 76);
    Move(main, c.x, c.y, 200, 76);
    const Rect owner = WindowRect(main);
    const Rect shown = ShownForm(main, [&](Wnd d) {
      const Rect at = WindowRect(d);
      if (c.grow) Move(d, at.left, at.top, at.Width() + c.grow, at.Height() + c.grow);
    });
    EXPECT_TRUE(Inside(shown, area)) << c.x << "," << c.y << " +" << c.grow;
    EXPECT_EQ(shown.Width(), 400 + c.grow);
    if (c.centred) {  // its frame is centred: the client area lies a few pixels off the middle
      EXPECT_NEAR(shown.left + shown.Width() / 2, owner.left + owner.Width() / 2, 4) << c.grow;
      EXPECT_NEAR(shown.top + shown.Height() / 2, owner.top + owner.Height() / 2, 4) << c.grow;
    }
    Destroy(main);
  }
}

}  // namespace
}  // namespace uitest
