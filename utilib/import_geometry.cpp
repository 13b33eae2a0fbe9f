/*
 * Cuts an outline into pieces small enough for a record by repeated halving. SplitPolygon drops
 * repeated points, and then Split cuts the ring's bounding box across its wider side, with Clip
 * keeping each half by Sutherland-Hodgman. This goes on until each ring, plus its closing point,
 * fits the limit. Crossings are rounded to whole units, and DoubledArea and PiecesCoverExactly let
 * a caller detect this by comparing shoelace areas. The rest of the file finds a divisor under a
 * limit and sorts angles by quarter turns.
 */
#include "utilib/import_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace utilib {

namespace {

// When the depth passes this value, Split gives up and the whole split fails.
constexpr int kMaxDepth = 40;

// The part of a ring on one side of the line x = c (vertical) or y = c, by Sutherland-Hodgman.
std::vector<TlcPoint> Clip(const std::vector<TlcPoint>& ring, bool vertical, std::int64_t c,
                           bool below) {
  auto coord = [vertical](const TlcPoint& p) -> std::int64_t { return vertical ? p.x : p.y; };
  // Points that lie on the line count as inside for both halves.
  auto inside = [&](const TlcPoint& p) { return below ? coord(p) <= c : coord(p) >= c; };
  // The edge a-b crosses the line, with the other coordinate rounded. It is called only when a and
  // b lie strictly on opposite sides, so the divisor is never zero. Example: vertical, c 5, a
  // (0,0), b (10,3) give t 0.5 and other 1.5, which rounds to the point (5,2).
  auto cross = [&](const TlcPoint& a, const TlcPoint& b) {
    const double t = static_cast<double>(c - coord(a)) / static_cast<double>(coord(b) - coord(a));
    const double other = vertical ? a.y + t * (b.y - a.y) : a.x + t * (b.x - a.x);
    const auto o = static_cast<std::int32_t>(std::lround(other));
    return vertical ? TlcPoint{static_cast<std::int32_t>(c), o}
                    : TlcPoint{o, static_cast<std::int32_t>(c)};
  };
  std::vector<TlcPoint> out;
  // Skips a point equal to the last one added, such as a crossing that rounds onto a kept vertex.
  auto add = [&out](const TlcPoint& p) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const TlcPoint& a = ring[i];
    const TlcPoint& b = ring[(i + 1) % ring.size()];
    const bool ina = inside(a), inb = inside(b);
    if (ina) add(a);
    // An endpoint on the line is already kept as inside, so no crossing is added for it.
    if (ina != inb && coord(a) != c && coord(b) != c) add(cross(a, b));
  }
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

// Appends every ring that fits, with its closing point added, to pieces. Both halves must succeed.
bool Split(const std::vector<TlcPoint>& ring, std::size_t limit, int depth,
           std::vector<std::vector<TlcPoint>>& pieces) {
  if (ring.size() < 3) return true;  // nothing of area
  // The limit counts the closing point, so a four-point ring fits a limit of 5.
  if (ring.size() + 1 <= limit) {
    pieces.push_back(ring);
    pieces.back().push_back(ring.front());
    return true;
  }
  if (depth > kMaxDepth) return false;
  std::int64_t minX = ring[0].x, maxX = minX, minY = ring[0].y, maxY = minY;
  for (const TlcPoint& p : ring) {
    minX = std::min<std::int64_t>(minX, p.x);
    maxX = std::max<std::int64_t>(maxX, p.x);
    minY = std::min<std::int64_t>(minY, p.y);
    maxY = std::max<std::int64_t>(maxY, p.y);
  }
  // Cuts across the wider extent, and a tie gives a vertical line. Example: a box of 0..10 by 0..4
  // is cut at x = 5.
  const bool vertical = maxX - minX >= maxY - minY;
  const std::int64_t lo = vertical ? minX : minY, hi = vertical ? maxX : maxY;
  // With an extent of 1, the cut would fall at lo and leave one half as the whole ring.
  if (hi - lo < 2) return false;
  const std::int64_t c = lo + (hi - lo) / 2;
  return Split(Clip(ring, vertical, c, true), limit, depth + 1, pieces) &&
         Split(Clip(ring, vertical, c, false), limit, depth + 1, pieces);
}

}  // namespace

bool SplitPolygon(const std::vector<TlcPoint>& polygon, std::size_t limit,
                  std::vector<std::vector<TlcPoint>>& pieces) {
  // Clearing first means that a failure always leaves pieces empty.
  pieces.clear();
  std::vector<TlcPoint> ring;
  for (const TlcPoint& p : polygon)
    if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
  while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  // A limit under 4 cannot hold even a triangle with its closing point.
  if (limit < 4) return false;
  if (!Split(ring, limit, 0, pieces)) {
    pieces.clear();
    return false;
  }
  return true;
}

std::int64_t LargestDivisorNotAbove(std::int64_t g, std::int64_t limit) {
  if (limit < 1) limit = 1;
  if (g <= 0) return limit;
  if (g <= limit) return g;
  std::int64_t best = 1;
  // Trial division up to the square root pairs each divisor d with g / d, so both are tested.
  // Example: g 12 and limit 5 give the pairs (1,12), (2,6) and (3,4), and the result is 4.
  for (std::int64_t d = 1; d * d <= g; ++d) {
    if (g % d != 0) continue;
    if (d <= limit && d > best) best = d;
    const std::int64_t other = g / d;
    if (other <= limit && other > best) best = other;
  }
  return best;
}

bool OffQuarterTurn(double degrees) {
  double r = std::fmod(degrees, 90.0);
  // fmod keeps the sign of degrees, so -30 becomes 60, which is off a quarter turn.
  if (r < 0) r += 90.0;
  return r >= 0.1 && r <= 89.9;  // NaN: neither
}

int NearestQuarterTurns(double degrees) {
  double r = std::fmod(degrees, 360.0);
  // Example: -90 becomes 270, which is three turns. Exactly 45 gives no turn.
  if (r < 0) r += 360.0;
  if (r > 45 && r <= 135) return 1;
  if (r > 135 && r <= 225) return 2;
  if (r > 225 && r <= 315) return 3;
  return 0;
}

std::int64_t DoubledArea(const std::vector<TlcPoint>& p) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    sum += static_cast<std::int64_t>(p[i].x) * p[i + 1].y - static_cast<std::int64_t>(p[i + 1].x) * p[i].y;
  // This is the wrap term from the last point to the first. For an outline that repeats its first
  // point it adds zero, so open and closed rings give the same area.
  if (!p.empty()) sum += static_cast<std::int64_t>(p.back().x) * p.front().y - static_cast<std::int64_t>(p.front().x) * p.back().y;
  return sum < 0 ? -sum : sum;
}

bool PiecesCoverExactly(const std::vector<TlcPoint>& polygon, const std::vector<std::vector<TlcPoint>>& pieces) {
  std::int64_t total = 0;
  // Adds the pieces' doubled areas and compares the total with the polygon's own.
  for (const auto& piece : pieces) total += DoubledArea(piece);
  return total == DoubledArea(polygon);
}

}  // namespace utilib
