// Geometry the importers share: a polygon of more vertices than a TLC record holds cut into pieces
// that each fit, whose union is the polygon (to half a unit where a cut crosses a slanted edge); the
// finest feature a file's coordinates show; and the quarter turns a TLC orientation holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/db/path_outline.h"

namespace utilib {

using TlcPoint = db::PathPoint;

// Cuts along vertical or horizontal lines through the middle of each piece until every piece has
// at most `limit` points, closing point included. False when that cannot be reached.
bool SplitPolygon(const std::vector<TlcPoint>& polygon, std::size_t limit,
                  std::vector<std::vector<TlcPoint>>& pieces);

// Twice the area a closed outline encloses, whatever its direction.
std::int64_t DoubledArea(const std::vector<TlcPoint>& outline);

// Whether the pieces' areas add up to the polygon's: no cut had to round a point to the grid.
bool PiecesCoverExactly(const std::vector<TlcPoint>& polygon, const std::vector<std::vector<TlcPoint>>& pieces);

// The largest divisor of g that is not above `limit` (g 0 gives the limit).
std::int64_t LargestDivisorNotAbove(std::int64_t g, std::int64_t limit);

// Whether an angle (degrees) lies 0.1 degree or more off every quarter turn, so that a TLC
// orientation only approximates it. An angle that is not finite counts as no turn.
bool OffQuarterTurn(double degrees);
// The quarter turn nearest an angle, 0 to 3: above 45 up to 135 degrees is one, above 135 up to 225
// two, above 225 up to 315 three, any other none.
int NearestQuarterTurns(double degrees);
// What an importer tells, with the text's place, of a text it could only turn to the nearest quarter.
inline constexpr const char* kTextTurnedText = "Text Turned to the Nearest Quarter";

}  // namespace utilib
