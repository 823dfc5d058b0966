// The offset of a planar chain of lines and arcs: each segment moved to the
// side, corners joined by the corner control, self-crossings split and the
// pieces nearer the chain than the distance dropped, the rest chained into
// loops.

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "chain_geometry.h"
#include "toolpathutil1/chain.h"

namespace chain_offset {

using namespace chain_geometry;

constexpr double kPi = 3.141592653589793;
// Result arcs stay below a half turn (an arc of three points is read the
// short way round).
constexpr double kMaxSweep = 170.0 * kPi / 180.0;

std::vector<Seg> ReadChain(RING_s* chain, bool* closed) {
  std::vector<Seg> out;
  *closed = false;
  RING_node_t* node = RING_ask_header_node(chain);
  const int n = RING_ask_count(chain);
  bool have = false;
  P last;
  for (int i = 0; i < n && node; ++i) {
    node = RING_ask_next_node(node);
    const auto* pt = static_cast<const CHAIN_point_t*>(RING_ask_node_item(node));
    if (!pt) continue;
    const P at{pt->uv[0], pt->uv[1]};
    *closed = *closed || pt->closed != 0;
    if (have && (pt->kind == CHAIN_LINE || pt->kind == CHAIN_ARC) && Length(at - last) > 0.0) {
      Seg s = pt->kind == CHAIN_ARC ? Arc(P{pt->centre[0], pt->centre[1]}, last, at, pt->ccw != 0) : Line(last, at);
      s.order = static_cast<int>(out.size());
      out.push_back(s);
    }
    last = at;
    have = true;
  }
  return out;
}

double Extent(const std::vector<Seg>& chain) {
  double e = 0.0;
  for (const Seg& s : chain)
    for (P p : {s.a, s.b, s.c}) e = std::max({e, std::fabs(p.u), std::fabs(p.v)});
  return e;
}

// The fillet about the corner v from p to q, turning as the incoming tangent.
Seg Fillet(P v, P p, P q, P tangent) { return Arc(v, p, q, Cross(p - v, tangent) > 0.0); }

// A piece made at the corner after prev (exempt from the distance test when
// it is a connector).
void AddBetween(Seg piece, bool connector, const Seg& prev, double after, std::vector<Seg>* between) {
  piece.connector = connector;
  piece.order = prev.order;
  piece.t0 = prev.t0 + after;
  between->push_back(piece);
}

struct Corner {
  int control;
  double side;  // +1 left, -1 right
  double d;
  double tol;
};

// Joins the offset prev to the offset cur at the chain's corner v: appends
// what goes between them to out and may trim prev's end and cur's start.
void Join(const Corner& k, P v, Seg* prev, Seg* cur, std::vector<Seg>* between) {
  const P p = prev->b, q = cur->a;
  if (Length(p - q) <= k.tol) {
    if (cur->kind == CHAIN_LINE) cur->a = p;
    return;
  }
  const P tp = EndTangent(*prev), tq = StartTangent(*cur);
  const double turn = Cross(tp, tq);
  if (turn * k.side > 0.0) {
    // The offsets overlap on the inner side: cut both where they cross.
    auto hits = Intersect(*prev, *cur, k.tol);
    if (!hits.empty()) {
      auto best = std::max_element(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        return x.first - x.second < y.first - y.second;
      });
      const P x = PointAt(*prev, best->first);
      *prev = Piece(*prev, 0.0, best->first);
      *cur = Piece(*cur, best->second, 1.0);
      prev->b = x;
      cur->a = x;
      return;
    }
    // Neighbours that do not reach each other: a line between them, held to
    // the distance like the offsets.
    AddBetween(Line(p, q), false, *prev, 1.0, between);
    return;
  }
  if (k.control == 2) {
    // Tangents extended to meet; a reversal has no meeting point.
    const double den = Cross(tp, tq);
    if (std::fabs(den) > 1e-9) {
      const double t = Cross(q - p, tq) / den;
      const P x = p + t * tp;
      if (t > 0.0 && Length(x - q) > 0.0 && Dot(x - q, tq) < 0.0) {
        if (prev->kind == CHAIN_LINE) {
          prev->b = x;
        } else {
          AddBetween(Line(p, x), true, *prev, 1.0, between);
        }
        if (cur->kind == CHAIN_LINE) {
          cur->a = x;
        } else {
          AddBetween(Line(x, q), true, *prev, 1.5, between);
        }
        return;
      }
    }
    AddBetween(Fillet(v, p, q, tp), true, *prev, 1.0, between);
    return;
  }
  AddBetween(k.control == 1 ? Fillet(v, p, q, tp) : Line(p, q), true, *prev, 1.0, between);
}

// The offsets of the chain with their corners, in chain order.
std::vector<Seg> RawOffset(const std::vector<Seg>& chain, bool closed, const Corner& k) {
  std::vector<Seg> moved;
  std::vector<P> corners;  // the chain's point at the start of each kept offset
  for (const Seg& s : chain) {
    Seg o;
    if (!Offset(s, k.side * k.d, k.tol, &o)) continue;
    o.connector = false;
    moved.push_back(o);
    corners.push_back(s.a);
  }
  std::vector<Seg> out;
  for (size_t i = 0; i < moved.size(); ++i) {
    if (i > 0) {
      std::vector<Seg> between;
      Join(k, corners[i], &out.back(), &moved[i], &between);
      out.insert(out.end(), between.begin(), between.end());
    }
    out.push_back(moved[i]);
  }
  if (closed && out.size() > 1) {
    std::vector<Seg> between;
    Seg first = out.front();
    Join(k, corners.front(), &out.back(), &first, &between);
    out.front() = first;
    out.insert(out.end(), between.begin(), between.end());
  }
  return out;
}

// A segment's box grown by g on every side (an arc's whole circle).
struct Box {
  double u0, v0, u1, v1;
};
Box BoxOf(const Seg& s, double g) {
  if (s.kind == CHAIN_ARC)
    return {s.c.u - s.r - g, s.c.v - s.r - g, s.c.u + s.r + g, s.c.v + s.r + g};
  return {std::min(s.a.u, s.b.u) - g, std::min(s.a.v, s.b.v) - g, std::max(s.a.u, s.b.u) + g,
          std::max(s.a.v, s.b.v) + g};
}

// Every pair of segments whose boxes meet, the lower index first, found by
// a sweep along u: about n log n for a chain whose boxes are local.
template <class Fn>
void ForPairsThatMayMeet(const std::vector<Seg>& segs, double g, Fn&& fn) {
  std::vector<Box> boxes;
  boxes.reserve(segs.size());
  for (const Seg& s : segs) boxes.push_back(BoxOf(s, g));
  std::vector<size_t> order(segs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return boxes[x].u0 < boxes[y].u0; });
  for (size_t k = 0; k < order.size(); ++k) {
    const Box& a = boxes[order[k]];
    for (size_t m = k + 1; m < order.size() && boxes[order[m]].u0 <= a.u1; ++m) {
      const Box& b = boxes[order[m]];
      if (b.v0 > a.v1 || a.v0 > b.v1) continue;
      fn(std::min(order[k], order[m]), std::max(order[k], order[m]));
    }
  }
}

// Every segment split where it crosses another.
std::vector<Seg> SplitAtCrossings(const std::vector<Seg>& raw, bool closed, double tol) {
  std::vector<std::vector<double>> cuts(raw.size());
  ForPairsThatMayMeet(raw, 2.0 * tol, [&](size_t i, size_t j) {
    const bool next = j == i + 1 || (closed && i == 0 && j + 1 == raw.size());
    for (const auto& [ti, tj] : Intersect(raw[i], raw[j], tol)) {
      const P x = PointAt(raw[i], ti);
      // Neighbours meet at their shared end: not a crossing.
      if (next && (Length(x - raw[i].b) <= tol || Length(x - raw[i].a) <= tol)) continue;
      cuts[i].push_back(ti);
      cuts[j].push_back(tj);
    }
  });
  std::vector<Seg> out;
  for (size_t i = 0; i < raw.size(); ++i) {
    std::vector<double> t = cuts[i];
    t.push_back(0.0);
    t.push_back(1.0);
    std::sort(t.begin(), t.end());
    const double len = std::max(tol, Length(raw[i].b - raw[i].a) +
                                         (raw[i].kind == CHAIN_ARC ? raw[i].r * std::fabs(raw[i].sweep) : 0.0));
    for (size_t m = 0; m + 1 < t.size(); ++m)
      if ((t[m + 1] - t[m]) * len > tol) out.push_back(Piece(raw[i], t[m], t[m + 1]));
  }
  return out;
}

// The chain's segments by the cells of a uniform grid their boxes, grown by
// the reach, cover; a point is near only the segments of its cell.
class NearGrid {
 public:
  NearGrid(const std::vector<Seg>& chain, double reach) : chain_(chain) {
    if (chain.empty()) return;
    std::vector<Box> boxes;
    double size = 0.0, largest = 0.0;
    for (const Seg& s : chain) {
      boxes.push_back(BoxOf(s, reach));
      const double w = boxes.back().u1 - boxes.back().u0, h = boxes.back().v1 - boxes.back().v0;
      size += w + h;
      largest = std::max({largest, w, h});
    }
    // About one box a cell, and no box over 64 cells a side.
    cell_ = std::max({size / (2.0 * static_cast<double>(chain.size())), largest / 64.0, 1e-9});
    for (size_t i = 0; i < boxes.size(); ++i)
      for (long long cu = Cell(boxes[i].u0); cu <= Cell(boxes[i].u1); ++cu)
        for (long long cv = Cell(boxes[i].v0); cv <= Cell(boxes[i].v1); ++cv) cells_[Key(cu, cv)].push_back(i);
  }
  // Whether the point lies nearer than limit to a segment of the chain.
  bool Near(P m, double limit) const {
    auto it = cells_.find(Key(Cell(m.u), Cell(m.v)));
    if (it == cells_.end()) return false;
    for (size_t i : it->second)
      if (Distance(chain_[i], m) < limit) return true;
    return false;
  }

 private:
  long long Cell(double x) const { return static_cast<long long>(std::floor(x / cell_)); }
  static unsigned long long Key(long long cu, long long cv) {
    return (static_cast<unsigned long long>(cu) << 32) ^ (static_cast<unsigned long long>(cv) & 0xffffffffull);
  }
  const std::vector<Seg>& chain_;
  double cell_ = 1.0;
  std::unordered_map<unsigned long long, std::vector<size_t>> cells_;
};

bool TooNear(const Seg& piece, const NearGrid& chain, double d, double tol) {
  if (piece.connector) return false;
  return chain.Near(PointAt(piece, 0.5), d - 10.0 * tol);
}

// Collinear neighbours extended over one another leave the same piece
// twice: one stays (the kept pieces looked up by their start's u).
std::vector<Seg> WithoutRepeats(const std::vector<Seg>& pieces, double tol) {
  std::vector<Seg> out;
  std::multimap<double, size_t> by_start;
  const double near = 10.0 * tol;
  for (const Seg& p : pieces) {
    bool repeat = false;
    for (auto it = by_start.lower_bound(p.a.u - near); it != by_start.end() && it->first <= p.a.u + near && !repeat;
         ++it) {
      const Seg& q = out[it->second];
      repeat = q.kind == p.kind && Length(q.a - p.a) <= near && Length(q.b - p.b) <= near &&
               Length(PointAt(q, 0.5) - PointAt(p, 0.5)) <= near;
    }
    if (repeat) continue;
    by_start.emplace(p.a.u, out.size());
    out.push_back(p);
  }
  return out;
}

// Kept pieces chained end to start, the next in order first.
std::vector<std::vector<Seg>> ChainPieces(const std::vector<Seg>& pieces, double tol) {
  std::vector<bool> used(pieces.size(), false);
  std::vector<std::vector<Seg>> loops;
  for (size_t start = 0; start < pieces.size(); ++start) {
    if (used[start]) continue;
    std::vector<Seg> loop{pieces[start]};
    used[start] = true;
    size_t at = start;
    for (;;) {
      size_t found = pieces.size();
      for (size_t step = 1; step < pieces.size() && found == pieces.size(); ++step) {
        const size_t j = (at + step) % pieces.size();
        if (!used[j] && Length(pieces[j].a - loop.back().b) <= 10.0 * tol) found = j;
      }
      if (found == pieces.size()) break;
      used[found] = true;
      loop.push_back(pieces[found]);
      at = found;
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

void AddItem(RING_s* ring, const Seg& s, bool closed) {
  auto put = [&](const Seg& p) {
    CHAIN_item_t item{};
    item.kind = p.kind;
    item.ccw = p.sweep > 0.0 ? 1 : 0;
    item.closed = closed ? 1 : 0;
    item.connector = p.connector ? 1 : 0;
    item.start[0] = p.a.u;
    item.start[1] = p.a.v;
    item.end[0] = p.b.u;
    item.end[1] = p.b.v;
    item.end[2] = p.c.u;
    item.end[3] = p.c.v;
    RING_append_node(ring, &item);
  };
  if (s.kind != CHAIN_ARC || std::fabs(s.sweep) <= kMaxSweep) {
    put(s);
    return;
  }
  const int parts = static_cast<int>(std::ceil(std::fabs(s.sweep) / kMaxSweep));
  for (int i = 0; i < parts; ++i) put(Piece(s, static_cast<double>(i) / parts, static_cast<double>(i + 1) / parts));
}

}  // namespace chain_offset

extern "C" {

RING_s* CHAIN_offset(RING_s* chain, double distance, int corner, int side, void*, void*, void*, CMEM_pool_s* pool) {
  using namespace chain_offset;
  if (!chain || !pool || !(distance > 0.0) || (side != 1 && side != 3)) return nullptr;
  bool closed = false;
  const std::vector<Seg> input = ReadChain(chain, &closed);
  if (input.empty()) return nullptr;
  const double tol = 1e-9 * std::max({1.0, Extent(input), distance});
  const Corner k{corner, side == 1 ? 1.0 : -1.0, distance, tol};
  const std::vector<Seg> raw = RawOffset(input, closed, k);
  std::vector<Seg> kept;
  const NearGrid near(input, std::fabs(distance));
  for (const Seg& piece : SplitAtCrossings(raw, closed, tol))
    if (!TooNear(piece, near, distance, tol)) kept.push_back(piece);
  if (kept.empty()) return nullptr;
  RING_s* result = RING_create_in_pool_private(nullptr, 1, pool, 0);
  if (!result) return nullptr;
  for (const std::vector<Seg>& loop : ChainPieces(WithoutRepeats(kept, tol), tol)) {
    RING_node_t* node = RING_append_node(result, nullptr);
    RING_s* sub = RING_create_in_pool_private(node, 2, pool, static_cast<int>(sizeof(CHAIN_item_t)));
    if (!sub) return nullptr;
    const bool loop_closed = Length(loop.front().a - loop.back().b) <= 10.0 * tol;
    for (const Seg& s : loop) AddItem(sub, s, loop_closed);
  }
  return result;
}

int ChainSegment(RING_s* subring, RING_node_t* node, SEGMENT* segment) {
  if (!subring || !node || !segment) return 0;
  const auto* item = static_cast<const CHAIN_item_t*>(RING_ask_node_item(node));
  if (!item || (item->kind != CHAIN_LINE && item->kind != CHAIN_ARC)) return 0;
  segment->start = item->start;
  segment->end = item->end;
  segment->kind = item->kind;
  return 1;
}

}  // extern "C"
