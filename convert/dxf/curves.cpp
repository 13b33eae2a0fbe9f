/*
 * Breaks DXF curves into point lists and turns DXF mirror and rotation data into an orientation
 * code. Circles and arcs are sampled by OnCircle at angles in degrees, while bulges work in
 * radians from a centre found from the chord. The chord count in each case comes from the caller's
 * segment angle.
 */
#include "convert/dxf/curves.h"

#include <cmath>
#include <numbers>

#include "utilib/import_geometry.h"

namespace dxf {

namespace {

constexpr double kRadian = std::numbers::pi / 180;

Point2 OnCircle(Point2 c, double r, double degrees) {
  return {c.x + r * std::cos(degrees * kRadian), c.y + r * std::sin(degrees * kRadian)};
}

}  // namespace

// With a segment angle of 7, N is 51 and the integer step is 360 / 51 = 7. A segment angle above
// 360 gives N = 0, so the step falls back to 360 and the result is a single point plus its closing
// copy.
std::vector<Point2> CirclePoints(Point2 centre, double radius, double segmentAngle) {
  const int n = static_cast<int>(360 / segmentAngle);
  const int step = n > 0 ? 360 / n : 360;
  std::vector<Point2> points;
  // Stopping half a step short of 360 keeps the last sampled angle below a full turn, so the first
  // point is not repeated before the explicit close. With step 7 the last angle is 350, which
  // gives 51 points before the closing one.
  for (int angle = 0; angle < 360 - step / 2.0; angle += step) points.push_back(OnCircle(centre, radius, angle));
  points.push_back(points.front());
  return points;
}

std::vector<Point2> ArcPoints(Point2 centre, double radius, double start, double end, bool clockwise,
                              double segmentAngle) {
  // Angles that are no numbers are taken as absent.
  if (!std::isfinite(start)) start = 0;
  if (!std::isfinite(end)) end = 90;
  start = std::fmod(start, 360);
  if (start < 0) start += 360;
  // Start 350 and end 10 counter-clockwise gives fmod(-340) = -340, raised to a sweep of 20.
  // Clockwise, start 10 and end 350 gives 340, lowered to -20. Equal angles give a full turn
  // either way.
  double sweep = std::fmod(end - start, 360);
  if (!clockwise && sweep <= 0) sweep += 360;
  if (clockwise && sweep >= 0) sweep -= 360;
  int chords = static_cast<int>(std::fabs(sweep) / segmentAngle);
  if (chords < 1) chords = 1;
  std::vector<Point2> points;
  // Both ends are included, so there are chords + 1 points, and the end point lies exactly at
  // start + sweep.
  for (int i = 0; i <= chords; ++i) points.push_back(OnCircle(centre, radius, start + sweep * i / chords));
  return points;
}

std::vector<Point2> BulgePoints(Point2 a, Point2 b, double bulge, double segmentAngle) {
  if (!std::isfinite(bulge)) return {};
  // A bulge of 1 gives pi, a half circle, and a negative bulge turns the arc clockwise.
  const double included = 4 * std::atan(bulge);  // radians, signed
  const int chords = static_cast<int>(std::fabs(included) / kRadian / segmentAngle);
  // Only points strictly between a and b come back, because a and b are the polyline's own
  // vertices. A bulge of 1 with segment angle 10 gives 18 chords, which is 17 points.
  if (chords <= 1 || bulge == 0) return {};
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The centre lies off the chord's middle on its left for a counter-clockwise arc.
  const double f = (1 - bulge * bulge) / (4 * bulge);
  // The centre is the chord's middle moved by f along the left normal (-dy, dx). For a half circle
  // (bulge 1) f is 0 and the centre is the middle itself.
  const Point2 c{a.x + dx / 2 - dy * f, a.y + dy / 2 + dx * f};
  const double r = std::hypot(a.x - c.x, a.y - c.y);
  const double start = std::atan2(a.y - c.y, a.x - c.x);
  std::vector<Point2> points;
  for (int i = 1; i < chords; ++i) {
    const double t = start + included * i / chords;
    points.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  return points;
}

int DxfOrientation(bool mirrorX, bool mirrorY, double rotation) {
  // Bit 4 holds the mirror and the low two bits hold quarter turns. A mirror in x equals a mirror
  // in y plus a half turn, so mirrorX toggles the bit and adds two turns. With both mirrors set,
  // the result is only a half turn. The & 3 keeps any turn count, negative ones too, in 0..3.
  int mirror = mirrorY ? 4 : 0;
  int turns = utilib::NearestQuarterTurns(rotation);
  if (mirrorX) {
    mirror ^= 4;
    turns += 2;
  }
  return mirror | (turns & 3);
}

}  // namespace dxf
