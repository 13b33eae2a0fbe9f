#include "drc/rasteriser.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <utility>

#include "editor/db/cell_files.h"
#include "editor/db/database.h"
#include "editor/db/hierarchy.h"
#include "editor/db/orientation.h"
#include "utilib/job.h"
#include "utilib/small_readers.h"

namespace drc {

// ---- Polygon fill ----

namespace {

// Columns x1 .. x2 - 1 of a row, clipped to the map, as masks of its words lo..hi (lo > hi: none).
struct RowBits {
  MapWord words[kMapWords] = {};
  int lo = kMapWords, hi = -1;

  void Add(long long x1, long long x2) {
    x1 = std::max(x1, 0LL);
    x2 = std::min(x2, static_cast<long long>(kMapWidth));
    if (x1 >= x2) return;
    const int a = static_cast<int>(x1), b = static_cast<int>(x2) - 1;
    const int wa = ColumnWord(a), wb = ColumnWord(b);
    lo = std::min(lo, wa);
    hi = std::max(hi, wb);
    const MapWord first = kAllOnes >> (a & 63);
    const MapWord last = kAllOnes << (63 - (b & 63));
    if (wa == wb) {
      words[wa] |= first & last;
      return;
    }
    words[wa] |= first;
    for (int w = wa + 1; w < wb; ++w) words[w] = kAllOnes;
    words[wb] |= last;
  }
  void Clear() {
    for (int w = lo; w <= hi; ++w) words[w] = 0;
    lo = kMapWords, hi = -1;
  }
  // Into rows `from` .. `to` - 1 of the target; in overlap mode the pixels already set there go to the
  // overlap map too.
  void Put(BitMap& target, BitMap* overlap, long long from, long long to) const {
    for (long long r = from; r < to; ++r) {
      MapWord* t = target.Row(int(r));
      if (overlap) {
        MapWord* o = overlap->Row(int(r));
        for (int w = lo; w <= hi; ++w) o[w] |= words[w] & t[w];
      }
      for (int w = lo; w <= hi; ++w) t[w] |= words[w];
    }
  }
};

struct Edge {
  long long ax, ay, bx, by;  // as the outline runs
  long long low, high;       // rows it crosses: low <= r < high
  double slope;              // (bx - ax) / (by - ay)
  bool vertical;
};

// x of the edge on row r, low <= r < high: a vertex's own x on its row, else the line's x rounded
// half away from zero, worked out as ((bx - ax) / (by - ay)) (r - ay) + ax.
inline long long Crossing(const Edge& e, long long r) {
  if (e.vertical || r == e.ay) return e.ax;
  if (r == e.by) return e.bx;
  return RoundToPixel(e.slope * double(r - e.ay) + double(e.ax));
}

// A rectangle traced by its four corners fills exactly its half-open pixel range; the general fill
// gives the same pixels a row at a time.
template <class Point>
bool FillRectangle(BitMap& target, Point p, std::size_t count, BitMap* overlap) {
  if (count != 5 || !(p(0) == p(4))) return false;
  const bool horizontalFirst = p(0).y == p(1).y && p(1).x == p(2).x && p(2).y == p(3).y && p(3).x == p(0).x;
  const bool verticalFirst = p(0).x == p(1).x && p(1).y == p(2).y && p(2).x == p(3).x && p(3).y == p(0).y;
  if (!horizontalFirst && !verticalFirst) return false;
  FillPixelRectangle(target, std::min(p(0).x, p(2).x), std::min(p(0).y, p(2).y), std::max(p(0).x, p(2).x),
                     std::max(p(0).y, p(2).y), overlap);
  return true;
}

}  // namespace

void FillPixelRectangle(BitMap& target, long long x1, long long y1, long long x2, long long y2, BitMap* overlap) {
  if (!target.Allocated()) return;
  x1 = std::max(x1, 0LL);
  x2 = std::min(x2, static_cast<long long>(kMapWidth));
  y1 = std::max(y1, 0LL);
  y2 = std::min(y2, static_cast<long long>(target.Rows()));
  if (x1 >= x2 || y1 >= y2) return;
  RowBits bits;
  bits.Add(x1, x2);
  bits.Put(target, overlap, y1, y2);
}

// Row r takes the crossings of the line just above it: every edge that is not horizontal and runs
// from row r upward (low <= r < high) crosses it once, at its x on row r rounded half away from
// zero. So a vertex where the outline passes straight through counts once, a peak not at all, a
// valley twice (an empty span), and horizontal edges only bound the rows above and below them.
// Between two rows where an edge starts or ends, an outline of vertical edges crosses every row at
// the same places: such a band of rows is one row's spans put into each.
void FillPolygon(BitMap& target, const std::vector<PixelPoint>& points, bool closed, BitMap* overlap) {
  if (!target.Allocated() || points.size() < 2) return;
  const bool open = !(points.front() == points.back());
  if (!closed && open) return;
  // The outline closed: the first point again at the end when it is not there.
  const std::size_t count = points.size() + (open ? 1 : 0);
  auto at = [&](std::size_t i) -> const PixelPoint& { return i < points.size() ? points[i] : points[0]; };
  if (FillRectangle(target, at, count, overlap)) return;

  // Kept between polygons of a thread so that a fill allocates nothing once warm.
  thread_local std::vector<Edge> edges;
  thread_local std::vector<const Edge*> active;
  thread_local std::vector<long long> crossings;
  edges.clear();
  active.clear();
  long long low = at(0).y, high = at(0).y;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const PixelPoint& a = at(i);
    const PixelPoint& b = at(i + 1);
    if (a.y == b.y) continue;
    Edge e{a.x, a.y, b.x, b.y, std::min(a.y, b.y), std::max(a.y, b.y), double(b.x - a.x) / double(b.y - a.y),
           a.x == b.x};
    low = std::min(low, e.low);
    high = std::max(high, e.high);
    edges.push_back(e);
  }
  const long long first = std::max(low, 0LL);
  const long long last = std::min(high - 1, static_cast<long long>(target.Rows()) - 1);
  if (edges.empty() || first > last) return;

  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.low < b.low; });
  std::size_t next = 0;
  RowBits bits;
  for (long long r = first; r <= last;) {
    while (next < edges.size() && edges[next].low <= r) active.push_back(&edges[next++]);
    std::erase_if(active, [r](const Edge* e) { return e->high <= r; });
    // The rows up to the next start or end of an edge.
    long long end = last + 1;
    if (next < edges.size()) end = std::min(end, edges[next].low);
    bool straight = true;
    for (const Edge* e : active) {
      end = std::min(end, e->high);
      straight = straight && e->vertical;
    }
    if (!straight) end = r + 1;
    crossings.clear();
    for (const Edge* e : active) crossings.push_back(Crossing(*e, r));
    // The active edges stay in the order of their last crossings, which the next row mostly keeps,
    // so sorting them along with the crossings is nearly linear.
    const std::size_t k = crossings.size();
    for (std::size_t i = 1; i < k; ++i) {
      const long long x = crossings[i];
      const Edge* e = active[i];
      std::size_t j = i;
      for (; j > 0 && crossings[j - 1] > x; --j) crossings[j] = crossings[j - 1], active[j] = active[j - 1];
      crossings[j] = x;
      active[j] = e;
    }
    for (std::size_t i = 0; i + 1 < k; i += 2) bits.Add(crossings[i], crossings[i + 1]);
    if (bits.lo <= bits.hi) {
      bits.Put(target, overlap, r, end);
      bits.Clear();
    }
    r = end;
  }
}

// ---- Cells ----

struct Rasteriser::CellData {
  struct Path {
    std::int32_t width = 0;
    std::vector<db::PathPoint> points;
  };
  // Set once the data are in (other threads' rasterisers look without the lock).
  std::atomic<bool> refsRead{false};
  std::atomic<bool> objectsRead{false};
  std::vector<db::CellRefRecord> refs;
  std::array<std::vector<db::BoxRecord>, db::kLayerCount + 1> boxes;  // by layer
  std::array<std::vector<Path>, db::kLayerCount + 1> paths;
  // What each run of kBoxRun boxes of a layer covers, in file order: an area passes a flat cell's
  // runs far from it whole.
  static constexpr std::size_t kBoxRun = 32;
  struct Cover {
    long long left, bottom, right, top;
  };
  std::array<std::vector<Cover>, db::kLayerCount + 1> boxRuns;
};

// Where the top cell's instances lie, so that an area looks only at those near it: a grid of
// buckets over their placed outlines, each holding the numbers of the instances that meet it, in
// file order. Instances too large for the grid are looked at in every area.
struct Rasteriser::RefIndex {
  struct Outline {
    long long left, bottom, right, top;
  };
  int cell = 0;
  std::vector<Outline> outlines;  // by instance; left > right for one that is never drawn
  long long x0 = 0, y0 = 0, bw = 1, bh = 1;
  int nx = 0, ny = 0;
  std::vector<std::vector<int>> buckets;
  std::vector<int> large;

  // The instances whose outlines may meet the window, ascending.
  void Query(long long wx0, long long wy0, long long wx1, long long wy1, std::vector<int>& out) const {
    out = large;
    if (nx > 0) {
      const long long i0 = std::clamp((wx0 - x0) / bw, 0LL, (long long)nx - 1), i1 = std::clamp((wx1 - x0) / bw, 0LL, (long long)nx - 1);
      const long long j0 = std::clamp((wy0 - y0) / bh, 0LL, (long long)ny - 1), j1 = std::clamp((wy1 - y0) / bh, 0LL, (long long)ny - 1);
      for (long long j = j0; j <= j1; ++j)
        for (long long i = i0; i <= i1; ++i) {
          const auto& b = buckets[std::size_t(j * nx + i)];
          out.insert(out.end(), b.begin(), b.end());
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
};

namespace {

// Cells kept at once, in 32-bit words; past it the cache starts again empty.
constexpr long kCacheWords = 32L << 20;

}  // namespace

Rasteriser::Rasteriser(db::Database& database) : db_(database) {}
Rasteriser::~Rasteriser() = default;

void Rasteriser::ForgetCells() {
  index_.reset();
  cells_.clear();
  cachedWords_ = 0;
}

std::shared_ptr<Rasteriser::CellData> Rasteriser::Entry(int row) {
  auto it = cells_.find(row);
  if (it != cells_.end()) return it->second;
  // Not now: a walk may still hold cells; the next MapLayer starts the cache again.
  if (cachedWords_ > kCacheWords) forgetPending_ = true;
  auto data = std::make_shared<CellData>();
  cells_[row] = data;
  return data;
}

const Rasteriser::CellData* Rasteriser::SharedCell(int row, std::atomic<bool> CellData::*read,
                                                   const CellData* (Rasteriser::*load)(int, int&), int& error) {
  auto it = cells_.find(row);
  if (it != cells_.end() && (*it->second).*read) return it->second.get();
  std::lock_guard<std::mutex> hold(*sharedLock_);
  const CellData* c = (shared_->*load)(row, error);
  if (c) cells_[row] = shared_->cells_[row];
  return c;
}

std::vector<Rasteriser::SetAside> Rasteriser::SetAsideRecords() const {
  std::vector<SetAside> out;
  for (const auto& [key, records] : aside_) out.push_back({key.first, records});
  return out;
}

void TellSetAsideRecords(utilib::Job& job, const Rasteriser& raster, const db::CellIndex& index) {
  for (const Rasteriser::SetAside& a : raster.SetAsideRecords())
    if (index.ValidRow(a.row)) utilib::TellSetAside(job, index.rows[std::size_t(a.row)].name, a.records);
}

const Rasteriser::CellData* Rasteriser::References(int row, int& error) {
  if (shared_) return SharedCell(row, &CellData::refsRead, &Rasteriser::References, error);
  std::shared_ptr<CellData> c = Entry(row);
  if (c->refsRead) return c.get();
  ++fileReads_;
  db::ObjectStore& s = db_.store;
  if (db::LoadRefsOfCell(db_, row, 0) != 0) {
    s.FreeCellRefSlot(0);
    s.refCount[0] = 0;
    error = kReferencesFailed;
    return nullptr;
  }
  if (!s.aside.refs.empty()) aside_[{row, 0}].refs = s.aside.refs;
  c->refs.reserve(std::size_t(s.refCount[0]));
  for (int n = 1; n <= s.refCount[0]; ++n) c->refs.push_back(s.GetCellRefRecord(0, n));
  s.FreeCellRefSlot(0);
  s.refCount[0] = 0;
  db_.load.levelCell[0] = 0;
  c->refsRead = true;
  cachedWords_ += 3L * long(c->refs.size());
  return c.get();
}

const Rasteriser::CellData* Rasteriser::Objects(int row, int& error) {
  if (shared_) return SharedCell(row, &CellData::objectsRead, &Rasteriser::Objects, error);
  std::shared_ptr<CellData> c = Entry(row);
  if (c->objectsRead) return c.get();
  ++fileReads_;
  db::ObjectStore& s = db_.store;
  auto release = [&] {
    s.FreeObjectPages();
    s.boxCount = s.pathCount = s.vertexCount = 0;
    db_.load.loadedCell = 0;
  };
  if (db::LoadObjectsOfCell(db_, row) != 0) {
    release();
    error = kObjectsFailed;
    return nullptr;
  }
  if (!s.aside.objects.empty()) aside_[{row, 1}].objects = s.aside.objects;
  long words = 0;
  for (int b = 1; b <= s.boxCount; ++b) {
    db::BoxRecord box = s.GetBoxRecord(b);
    int layer = db::LayerOf(box.flags);
    if (layer < 1 || layer > db::kLayerCount) continue;
    c->boxes[std::size_t(layer)].push_back(box);
    words += 5;
  }
  for (int n = 1; n <= s.pathCount; ++n) {
    db::PathRecord path = s.GetPathRecord(n);
    int layer = db::LayerOf(path.flags);
    if (db::IsText(path.flags) || layer < 1 || layer > db::kLayerCount) continue;
    CellData::Path out;
    out.width = path.width;
    s.WalkChain(path.firstVertex, [&](int v) { out.points.push_back({s.GetVertex(1, v), s.GetVertex(2, v)}); });
    if (out.points.size() < 2) continue;
    words += 3 + 2 * long(out.points.size());
    c->paths[std::size_t(layer)].push_back(std::move(out));
  }
  release();
  for (std::size_t layer = 0; layer < c->boxes.size(); ++layer) {
    const std::vector<db::BoxRecord>& boxes = c->boxes[layer];
    std::vector<CellData::Cover>& runs = c->boxRuns[layer];
    for (std::size_t at = 0; at < boxes.size(); at += CellData::kBoxRun) {
      CellData::Cover k{LLONG_MAX, LLONG_MAX, LLONG_MIN, LLONG_MIN};
      for (std::size_t i = at; i < std::min(boxes.size(), at + CellData::kBoxRun); ++i) {
        const db::BoxRecord& b = boxes[i];
        k.left = std::min({k.left, (long long)b.left, (long long)b.right});
        k.right = std::max({k.right, (long long)b.left, (long long)b.right});
        k.bottom = std::min({k.bottom, (long long)b.bottom, (long long)b.top});
        k.top = std::max({k.top, (long long)b.bottom, (long long)b.top});
      }
      runs.push_back(k);
    }
  }
  c->objectsRead = true;
  cachedWords_ += words;
  return c.get();
}

// ---- The walk ----

namespace {

// Orientations composed into a matrix: x' = xx x + xy y, y' = yx x + yy y.
struct Turn {
  long long xx = 1, xy = 0, yx = 0, yy = 1;

  // This turn applied after `code`.
  Turn After(int code) const {
    long long ax = 1, ay = 0, bx = 0, by = 1;
    db::OrientPoint(code, ax, ay);
    db::OrientPoint(code, bx, by);
    return {xx * ax + xy * ay, xx * bx + xy * by, yx * ax + yy * ay, yx * bx + yy * by};
  }
  void Apply(long long& x, long long& y) const {
    long long a = xx * x + xy * y;
    long long b = yx * x + yy * y;
    x = a;
    y = b;
  }
};

struct Level {
  const Rasteriser::CellData* refs = nullptr;  // this level's references (its holder's)
  int cell = 0;
  int rank = 0;
  Turn turn;                    // orientations of levels this..0
  long long ox = 0, oy = 0;     // offsets of levels 0..this summed
  long long left = 0, bottom = 0, right = 0, top = 0;
};

}  // namespace

struct Rasteriser::Walk {
  Rasteriser& r;
  BitMap& target;
  int layer;
  const AreaFrame& f;
  const RasterModes& modes;
  std::array<Level, db::kRefLevels> levels{};
  int error = kRunOk;
  bool stopped = false;
  std::vector<PixelPoint> pts{}, px{};  // the object being drawn, in database units and in pixels
  std::vector<db::PathPoint> placed{}, outline{};  // a path placed, and its outline
  std::vector<int> near{};  // the top cell's instances near the area

  bool Done() {
    if (!stopped && r.stop && r.stop()) stopped = true;
    return stopped || error != kRunOk;
  }

  bool MeetsWindow(long long x1, long long y1, long long x2, long long y2) const {
    return !(x2 < f.x0 || x1 > f.x1 || y1 > f.y1 || y2 < f.y0);
  }

  // Fills levels[k] from reference `ref` of the cell at level k - 1 (or of the top cell).
  bool FillLevel(int k, const db::CellRefRecord& ref) {
    const int cell = db::RefRowOf(ref.flags);
    if (!r.db_.index.ValidRow(cell)) return false;
    const db::CellIndexEntry& e = r.db_.index.rows[std::size_t(cell)];
    Level& L = levels[std::size_t(k)];
    const Turn outer = k > 0 ? levels[std::size_t(k - 1)].turn : Turn{};
    long long x = ref.x, y = ref.y;
    outer.Apply(x, y);
    L.cell = cell;
    L.rank = e.Rank();
    L.turn = outer.After(db::OrientationOf(ref.flags));
    L.ox = x + (k > 0 ? levels[std::size_t(k - 1)].ox : 0);
    L.oy = y + (k > 0 ? levels[std::size_t(k - 1)].oy : 0);
    long long ax = e.left, ay = e.bottom, bx = e.right, by = e.top;
    L.turn.Apply(ax, ay);
    L.turn.Apply(bx, by);
    L.left = std::min(ax, bx) + L.ox;
    L.right = std::max(ax, bx) + L.ox;
    L.bottom = std::min(ay, by) + L.oy;
    L.top = std::max(ay, by) + L.oy;
    return true;
  }

  // The instances of levels[k].refs, each with what lies under it, then their own objects.
  // The grid of the top cell's instances, built on the first walk over them.
  const RefIndex& TopIndex(const Rasteriser::CellData& top) {
    if (r.index_ && r.index_->cell == r.topCell_) return *r.index_;
    // Rasterisers sharing their cells build the grid once between them.
    std::unique_lock<std::mutex> hold;
    if (r.shared_) {
      hold = std::unique_lock<std::mutex>(*r.sharedLock_);
      const auto& theirs = r.shared_->index_;
      if (theirs && theirs->cell == r.topCell_ && r.shared_->topCell_ == r.topCell_) {
        r.index_ = theirs;
        return *r.index_;
      }
    }
    auto built = std::make_shared<RefIndex>();
    RefIndex& x = *built;
    x.cell = r.topCell_;
    const std::size_t n = top.refs.size();
    x.outlines.resize(n);
    long long minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
      RefIndex::Outline& o = x.outlines[i];
      if (!FillLevel(0, top.refs[i])) {
        o = {1, 0, 0, 0};
        continue;
      }
      const Level& L = levels[0];
      o = {L.left, L.bottom, L.right, L.top};
      if (!any) minX = o.left, minY = o.bottom, maxX = o.right, maxY = o.top, any = true;
      minX = std::min(minX, o.left), minY = std::min(minY, o.bottom);
      maxX = std::max(maxX, o.right), maxY = std::max(maxY, o.top);
    }
    const int side = std::clamp(static_cast<int>(std::sqrt(double(n) / 4)), 1, 256);
    x.nx = x.ny = side;
    x.x0 = minX, x.y0 = minY;
    x.bw = std::max(1LL, (maxX - minX) / side + 1);
    x.bh = std::max(1LL, (maxY - minY) / side + 1);
    x.buckets.assign(std::size_t(side) * side, {});
    for (std::size_t i = 0; i < n; ++i) {
      const RefIndex::Outline& o = x.outlines[i];
      if (o.left > o.right) continue;
      const long long i0 = (o.left - x.x0) / x.bw, i1 = (o.right - x.x0) / x.bw;
      const long long j0 = (o.bottom - x.y0) / x.bh, j1 = (o.top - x.y0) / x.bh;
      if ((i1 - i0 + 1) * (j1 - j0 + 1) > 16) {
        x.large.push_back(int(i));
        continue;
      }
      for (long long j = j0; j <= j1; ++j)
        for (long long c = i0; c <= i1; ++c) x.buckets[std::size_t(j * side + c)].push_back(int(i));
    }
    r.index_ = built;
    if (r.shared_ && r.shared_->topCell_ == r.topCell_) r.shared_->index_ = built;
    return x;
  }

  void WalkLevel(int k, int holderRank) {
    const auto refs = levels[std::size_t(k)].refs;
    if (k == 0 && refs->refs.size() > 64) {
      // Only the instances near the window; the rest would miss it anyway.
      const RefIndex& index = TopIndex(*refs);
      index.Query(f.x0, f.y0, f.x1, f.y1, near);
      for (int n : near) {
        if (Done()) return;
        if (!FillLevel(0, refs->refs[std::size_t(n)])) continue;
        if (!Place(0, holderRank)) return;
      }
      return;
    }
    for (const db::CellRefRecord& ref : refs->refs) {
      if (Done()) return;
      if (!FillLevel(k, ref)) continue;
      if (!Place(k, holderRank)) return;
    }
  }

  // The instance in levels[k], with what lies under it; false ends the walk.
  bool Place(int k, int holderRank) {
    {
      const Level& L = levels[std::size_t(k)];
      if (L.rank < 1 || !db::RankAllowsPlacement(holderRank, L.rank) || !MeetsWindow(L.left, L.bottom, L.right, L.top)) return true;
      if (L.rank >= 2 && k + 1 < db::kRefLevels) {
        auto below = r.References(L.cell, error);
        if (!below) return false;
        levels[std::size_t(k + 1)].refs = below;
        WalkLevel(k + 1, L.rank);
        if (Done()) return false;
      }
      MapObjects(L.cell, L.turn, L.ox, L.oy);
    }
    return true;
  }

  // Pixel conversion; false when the rounding check drops the object.
  bool ToPixels(const std::vector<PixelPoint>& points, bool outline, std::vector<PixelPoint>& out) {
    out.clear();
    out.reserve(points.size());
    for (const PixelPoint& q : points) {
      const double vx = double(q.x - f.x0) / f.pixel, vy = double(q.y - f.y0) / f.pixel;
      const PixelPoint p{RoundToPixel(vx), RoundToPixel(vy)};
      if (r.roundingCheck && (double(p.x) != std::trunc(vx) || double(p.y) != std::trunc(vy)) &&
          !r.roundingCheck(double(q.x), double(q.y), outline))
        return false;
      if (out.empty() || !(out.back() == p)) out.push_back(p);
    }
    return true;
  }

  void FillSquare(long long x, long long y) {
    const long long d = modes.side;
    FillBox(x, y, x + d, y + d);
  }

  // A box with corners (l, b) and (r, t) in any order, traced from (l, b) along b first. Its corners
  // become pixels each on its own, as every outline's points do; without the rounding check, whose
  // questions come point by point, that is all the box needs.
  void FillBox(long long l, long long b, long long rt, long long t) {
    if (!r.roundingCheck) {
      const long long pl = PixelX(l), pr = PixelX(rt), pb = PixelY(b), pt = PixelY(t);
      // A box that became a line or a point covers no pixel.
      if (pl != pr && pb != pt)
        FillPixelRectangle(target, std::min(pl, pr), std::min(pb, pt), std::max(pl, pr), std::max(pb, pt), modes.overlap);
      return;
    }
    pts = {{l, b}, {rt, b}, {rt, t}, {l, t}, {l, b}};
    if (ToPixels(pts, false, px)) FillPolygon(target, px, true, modes.overlap);
  }
  long long PixelX(long long x) const { return RoundToPixel(double(x - f.x0) / f.pixel); }
  long long PixelY(long long y) const { return RoundToPixel(double(y - f.y0) / f.pixel); }

  void MapObjects(int cell, const Turn& turn, long long ox, long long oy) {
    if (cell != r.lastCell_) ++r.cellSwitches_, r.lastCell_ = cell;
    auto data = r.Objects(cell, error);
    if (!data) return;
    // A flat cell's boxes are mostly outside the area: those are polled for in hundreds, not each.
    unsigned passed = 0;
    const std::vector<db::BoxRecord>& boxes = data->boxes[std::size_t(layer)];
    const std::vector<CellData::Cover>& runs = data->boxRuns[std::size_t(layer)];
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (i % CellData::kBoxRun == 0) {
        const CellData::Cover& k = runs[i / CellData::kBoxRun];
        long long l = k.left, bo = k.bottom, ri = k.right, t = k.top;
        turn.Apply(l, bo);
        turn.Apply(ri, t);
        l += ox, ri += ox, bo += oy, t += oy;
        if ((l < f.x0 && ri < f.x0) || (l > f.x1 && ri > f.x1) || (bo < f.y0 && t < f.y0) || (bo > f.y1 && t > f.y1)) {
          const std::size_t n = std::min(CellData::kBoxRun, boxes.size() - i);
          const unsigned before = passed;
          passed += unsigned(n);
          if (before / 512 != passed / 512 && Done()) return;
          i += n - 1;
          continue;
        }
      }
      const db::BoxRecord& b = boxes[i];
      long long l = b.left, bo = b.bottom, ri = b.right, t = b.top;
      turn.Apply(l, bo);
      turn.Apply(ri, t);
      l += ox, ri += ox, bo += oy, t += oy;
      if ((l < f.x0 && ri < f.x0) || (l > f.x1 && ri > f.x1) || (bo < f.y0 && t < f.y0) || (bo > f.y1 && t > f.y1)) {
        if (++passed % 512 == 0 && Done()) return;
        continue;
      }
      if (Done()) return;
      if (modes.fixedSize) {
        // At the lower-left corner whatever the turn, so a square contact stays square in place.
        FillSquare(std::min(l, ri), std::min(bo, t));
        continue;
      }
      FillBox(l, bo, ri, t);
    }
    for (const CellData::Path& path : data->paths[std::size_t(layer)]) {
      if (Done()) return;
      placed.clear();
      long long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      for (const db::PathPoint& v : path.points) {
        long long x = v.x, y = v.y;
        turn.Apply(x, y);
        x += ox, y += oy;
        if (placed.empty()) x1 = x2 = x, y1 = y2 = y;
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
        placed.push_back({std::int32_t(x), std::int32_t(y)});
      }
      const long long grow = std::llabs(path.width);
      if (!MeetsWindow(x1 - grow, y1 - grow, x2 + grow, y2 + grow)) continue;
      if (modes.fixedSize) {
        if (path.width == 0 && placed.size() == 5) FillSquare(x1, y1);
        continue;
      }
      pts.clear();
      if (path.width == 0) {
        for (const db::PathPoint& v : placed) pts.push_back({v.x, v.y});
        if (ToPixels(pts, false, px)) FillPolygon(target, px, false, modes.overlap);
        continue;
      }
      // No cap on the outline's size: a long path is drawn whole rather than not at all.
      if (utilib::PathToOutline(placed, path.width, outline, 0) != db::OutlineStatus::Ok) continue;
      for (const db::PathPoint& v : outline) pts.push_back({v.x, v.y});
      if (ToPixels(pts, true, px)) FillPolygon(target, px, true, modes.overlap);
    }
  }
};

int Rasteriser::MapLayer(BitMap& target, int layer, const AreaFrame& frame, const RasterModes& modes) {
  if (forgetPending_) {
    forgetPending_ = false;
    ForgetCells();
  }
  ClearMap(target);
  if (layer < 1 || layer > db::kLayerCount || !db_.index.ValidRow(topCell_)) return kRunOk;
  Walk w{*this, target, layer, frame, modes};
  const int topRank = db_.index.rows[std::size_t(topCell_)].Rank();
  if (topRank >= 2) {
    auto refs = References(topCell_, w.error);
    if (!refs) return w.error;
    w.levels[0].refs = refs;
    w.WalkLevel(0, topRank);
  }
  if (w.Done()) return w.error;
  w.MapObjects(topCell_, Turn{}, 0, 0);
  return w.error;
}

}  // namespace drc
