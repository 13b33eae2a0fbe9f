#include "drc/markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drc/bitmap.h"
#include "drc/tests/drc_fixture.h"

namespace drc {
namespace {

TEST(FlagBoxes, EachGroupOfFlagPixelsInsideTheGuardWindowIsOneBox) {
  BitMap m = drctest::NewMap();
  // Two pixels touching at a corner are one group; a lone pixel another; pixels in the guard band
  // (the first 10 columns and rows, the last 10) are not flags.
  SetMapPixel(m, 100, 50, 1);
  SetMapPixel(m, 101, 51, 1);
  SetMapPixel(m, 102, 51, 1);
  SetMapPixel(m, 31, 10, 1);  // on the first row of the guard window, beside a strip's edge
  SetMapPixel(m, 32, 10, 1);
  SetMapPixel(m, 9, 300, 1);
  SetMapPixel(m, 500, 630, 1);
  SetMapPixel(m, 1013, 629, 1);  // the window's far corner
  SetMapPixel(m, 1014, 629, 1);  // and beside it, in the band
  AreaFrame frame;
  frame.x0 = -1000;
  frame.y0 = 200;
  frame.pixel = 2.5;
  std::vector<FlagBox> boxes;
  AppendFlagBoxes(m, 10, frame, boxes);
  ASSERT_EQ(boxes.size(), 3u);
  auto is = [](const FlagBox& b, double l, double bo, double r, double t) {
    return b.left == l && b.bottom == bo && b.right == r && b.top == t;
  };
  // Row by row from the bottom: the first pixel of a group finds it.
  EXPECT_TRUE(is(boxes[0], -1000 + 31 * 2.5, 200 + 10 * 2.5, -1000 + 33 * 2.5, 200 + 11 * 2.5));
  EXPECT_TRUE(is(boxes[1], -1000 + 100 * 2.5, 200 + 50 * 2.5, -1000 + 103 * 2.5, 200 + 52 * 2.5));
  EXPECT_TRUE(is(boxes[2], -1000 + 1013 * 2.5, 200 + 629 * 2.5, -1000 + 1014 * 2.5, 200 + 630 * 2.5));

  // A map full of flags is one box over the whole guard window.
  const std::vector<FlagBox> first = boxes;
  BitMap few = drctest::NewMap();
  CopyMap(few, m);
  FillMap(m);
  boxes.clear();
  AppendFlagBoxes(m, 4, frame, boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(is(boxes[0], -1000 + 4 * 2.5, 200 + 4 * 2.5, -1000 + 1020 * 2.5, 200 + 636 * 2.5));

  // Nothing of one map's groups is left over for the next.
  boxes.clear();
  AppendFlagBoxes(few, 10, frame, boxes);
  ASSERT_EQ(boxes.size(), first.size());
  for (std::size_t i = 0; i < boxes.size(); ++i)
    EXPECT_TRUE(is(boxes[i], first[i].left, first[i].bottom, first[i].right, first[i].top)) << i;
}

TEST(MarkerDatabase, OneCategoryPerCheckAndOneItemPerBoxInMicrometres) {
  MarkerDatabase db;
  db.Add(2, "Met1 <space> & \"gap\"", {{10, 20, 30, 40}});
  db.Add(1, "Width", {});
  db.Add(2, "Met1 <space> & \"gap\"", {{-5, 0, 5, 1}});
  ASSERT_EQ(db.Checks().size(), 2u);
  EXPECT_EQ(db.Checks()[0].boxes.size(), 2u);
  const std::string x = db.Text("INV_1", 1000, "um");
  EXPECT_NE(x.find("<top-cell>INV_1</top-cell>"), std::string::npos);
  EXPECT_NE(x.find("<description>Check 2: Met1 &lt;space&gt; &amp; &quot;gap&quot;</description>"), std::string::npos) << x;
  EXPECT_NE(x.find("<value>box: (0.01,0.02;0.03,0.04)</value>"), std::string::npos) << x;
  EXPECT_NE(x.find("<value>box: (-0.005,0;0.005,0.001)</value>"), std::string::npos) << x;
  EXPECT_EQ(x.find("CHECK1</category>"), std::string::npos);  // no flags, no item
  // A mil drawing's markers are placed in micrometres too.
  EXPECT_NE(db.Text("C", 10, "mil").find("<value>box: (25.4,50.8;76.2,101.6)</value>"), std::string::npos);
}

// What a stopped run wrote comes back as it was, so the run carried on keeps it.
TEST(MarkerDatabase, ReadsBackWhatItWrote) {
  drctest::Drawing drawing({}, 20);
  MarkerDatabase db;
  db.Add(3, "Gap < 2 & \"more\"", {{10, 20, 30, 40}, {-100, -5, 0, 0}});
  db.Add(1, "Width", {{1, 2, 3, 4}});
  ASSERT_TRUE(db.Write("FLAGS.lyrdb", "TOP", 20, "mil"));
  MarkerDatabase back;
  ASSERT_TRUE(back.Read("FLAGS.lyrdb", 20, "mil"));
  ASSERT_EQ(back.Checks().size(), 2u);
  EXPECT_EQ(back.Text("TOP", 20, "mil"), db.Text("TOP", 20, "mil"));
  EXPECT_EQ(back.Checks()[0].title, "Gap < 2 & \"more\"");
  EXPECT_NEAR(back.Checks()[0].boxes[1].left, -100, 1e-9);
  EXPECT_FALSE(back.Read("NONE.lyrdb", 20, "um"));
}

TEST(MarkerDatabase, ItsFileSitsBesideTheReport) {
  EXPECT_EQ(MarkerFileName("MERODRC.RPT"), "MERODRC.lyrdb");
  EXPECT_EQ(MarkerFileName("OUT\\FLAGS"), "OUT\\FLAGS.lyrdb");
  EXPECT_EQ(MarkerFileName("D.IR/REPORT.TXT"), "D.IR/REPORT.lyrdb");
}

}  // namespace
}  // namespace drc
