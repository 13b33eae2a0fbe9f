/*
 * Checks the importer's geometry helpers: splitting a polygon into pieces with a vertex limit, the
 * largest divisor not above a limit, and turning an angle into quarter turns with a flag for
 * angles the turn only approximates.
 */
#include "utilib/import_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TEST(PolygonSplit, PiecesFitAndKeepTheArea) {
  // The shoelace sum over consecutive points gives twice the area. The polygons repeat their first
  // point at the end, so no wrap-around term is needed.
  auto area = [](const std::vector<utilib::TlcPoint>& p) {
    long long a = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
      a += static_cast<long long>(p[i].x) * p[i + 1].y - static_cast<long long>(p[i + 1].x) * p[i].y;
    return std::llabs(a);
  };
  std::vector<utilib::TlcPoint> comb;
  // Builds a comb of 1000 teeth, 10 wide with heights 100 to 106, on a base down to -50. That is
  // 4004 points with the closing one, so it must split into several pieces of at most 512 points.
  for (int i = 0; i < 1000; ++i) {
    comb.push_back({i * 20, 0});
    comb.push_back({i * 20, 100 + i % 7});
    comb.push_back({i * 20 + 10, 100 + i % 7});
    comb.push_back({i * 20 + 10, 0});
  }
  comb.push_back({20000, 0});
  comb.push_back({20000, -50});
  comb.push_back({0, -50});
  comb.push_back({0, 0});
  std::vector<std::vector<utilib::TlcPoint>> pieces;
  ASSERT_TRUE(utilib::SplitPolygon(comb, 512, pieces));
  long long total = 0;
  for (const auto& p : pieces) {
    EXPECT_LE(p.size(), 512u);
    EXPECT_TRUE(p.front() == p.back());
    total += area(p);
  }
  // The pieces' areas must add up exactly to the whole, so no area is lost or counted twice.
  EXPECT_EQ(total, area(comb));
}

TEST(LargestDivisor, IsTheGreatestCommonFeatureNotAboveTheLimit) {
  // Each case is value, limit, expected. 2310 with limit 100 gives 77 (7·11). A value of 0 gives
  // the limit itself, and a limit of 0 gives 1.
  const std::int64_t cases[][3] = {{0, 1000, 1000}, {10, 1000, 10},    {2000, 1000, 1000},
                                   {3000, 1000, 1000}, {7001, 1000, 1}, {2 * 3 * 5 * 7 * 11, 100, 77},
                                   {4000, 10000, 4000}, {12, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(utilib::LargestDivisorNotAbove(c[0], c[1]), c[2]) << c[0];
}

// The turn a TLC orientation gives a text or instance, and whether that only approximates its angle.
TEST(QuarterTurns, NearestTurnAndWhetherItIsExact) {
  const double nan = std::nan("");
  const struct {
    double degrees;
    int turns;
    bool off;
  } cases[] = {
      {0, 0, false},      {90, 1, false},     {-270, 1, false},   {180, 2, false},   {270, 3, false},
      {720, 0, false},    {90.05, 1, false},  {-0.05, 0, false},  {359.95, 0, false}, {0.1, 0, true},
      {89.9, 1, true},    {30, 0, true},      {45, 0, true},      {45.1, 1, true},   {135, 1, true},
      {225, 2, true},     {315, 3, true},     {315.1, 0, true},   {-30, 0, true},    {-60, 3, true},
      {HUGE_VAL, 0, false}, {nan, 0, false},
  };
  // Per the cases, angles within 0.05 degree of a quarter turn count as exact. 45 rounds down to 0
  // while 45.1 goes to 1. 315.1 wraps to 0. Infinity and NaN give 0 and are not flagged.
  for (const auto& c : cases) {
    EXPECT_EQ(utilib::NearestQuarterTurns(c.degrees), c.turns) << c.degrees;
    EXPECT_EQ(utilib::OffQuarterTurn(c.degrees), c.off) << c.degrees;
  }
}

}  // namespace
