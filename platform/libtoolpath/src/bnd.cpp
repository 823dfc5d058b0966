// Machining boundaries: the chain's curves read through the evaluator,
// oriented in chain order and sampled in the boundary's plane.

#include "toolpath/bnd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "reckon/curve.h"
#include "reckon/entity.h"
#include "toolpathutil1/chain.h"

// Turns a list of curve tags into a ring of plane points shaped for CHAIN_offset. Tags are
// gathered first, then the plane is fixed, and BND_sample answers 0 until the plane has been given
// after the latest tag. Sampling reads each curve in its own direction as line and arc pieces,
// turns whole curves round so that each starts near the end of the one before, and then writes the
// pieces' ends as points. The calls share one state object, which the boundary owns from
// BND_create to BND_delete.
struct BND_state_s {
  BND_data_t data;
  std::vector<tag_t> curves;
  // Cleared by each added curve, so the plane must be given again before sampling.
  bool complete = false;
  // Origin in 0 to 2, u axis in 3 to 5, v axis in 6 to 8, normal in 9 to 11.
  double csys[12] = {};
  // Zero means not set; BND_sample then works with 0.01.
  double tolerance = 0.0;
};

namespace bnd {

struct UV {
  double u, v;
};

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A point of the plane: (u, v) and its height above the plane.
UV ToPlane(const double csys[12], const double p[3], double* w) {
  const double d[3] = {p[0] - csys[0], p[1] - csys[1], p[2] - csys[2]};
  if (w) *w = Dot3(d, csys + 9);
  // Plain dot products give true lengths only because the axes are unit vectors at right angles,
  // which BND_complete_adding_items checks. With origin (10, 0, 5) and axes along x, y and z, the
  // point (13, 4, 5) becomes u 3, v 4, height 0.
  return {Dot3(d, csys + 3), Dot3(d, csys + 6)};
}

double Gap(UV a, UV b) { return std::hypot(a.u - b.u, a.v - b.v); }

struct Piece {
  CHAIN_item_t item{};
  UV Start() const { return {item.start[0], item.start[1]}; }
  UV End() const { return {item.end[0], item.end[1]}; }
};

CHAIN_item_t LineItem(UV a, UV b) {
  CHAIN_item_t it{};
  it.kind = CHAIN_LINE;
  it.start[0] = a.u;
  it.start[1] = a.v;
  it.end[0] = b.u;
  it.end[1] = b.v;
  return it;
}

// The pieces of one curve along its own direction; false when it leaves the
// plane or cannot be read.
bool Sample(const double csys[12], double tol, tag_t curve, std::vector<Piece>* out) {
  // The handle is released once at the bottom, so from here on failures clear ok instead of
  // returning.
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c) return false;
  double lim[2];
  bool ok = evcrvp(c, lim) == 0 && lim[1] > lim[0];
  auto at = [&](double t, UV* p) {
    double e[3], w = 0.0;
    if (evcrve(c, 0, t, e) != 0) return false;
    *p = ToPlane(csys, e, &w);
    // The height limit is looser than the sampling tolerance: at 0.01 a point may lie 0.1 off the
    // plane.
    return std::fabs(w) <= std::max(10.0 * tol, 1e-6);
  };
  if (ok && (c->type == OZ_CURVE_LINE || c->type == OZ_CURVE_LINE_2)) {
    UV a, b;
    ok = at(lim[0], &a) && at(lim[1], &b) && Gap(a, b) > 0.0;
    if (ok) out->push_back({LineItem(a, b)});
  } else if (ok && c->type == OZ_CURVE_ARC) {
    const auto* arc = static_cast<const EVC_arc_s*>(c->data);
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      x[i] = arc->x_axis[i];
      y[i] = arc->y_axis[i];
    }
    // The arc's own normal, x axis cross y axis. Seen against the plane's normal it tells the
    // turning sense: axes (1, 0, 0) and (0, -1, 0) give (0, 0, -1), clockwise in a plane facing
    // +z.
    const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    const bool ccw = Dot3(z, csys + 9) > 0.0;
    double w = 0.0;
    const UV centre = ToPlane(csys, arc->centre, &w);
    // Whole turns in two halves, so that start and end differ.
    const int parts = lim[1] - lim[0] > 3.2 ? 2 : 1;
    for (int i = 0; ok && i < parts; ++i) {
      UV a, b;
      const double t0 = lim[0] + (lim[1] - lim[0]) * i / parts, t1 = lim[0] + (lim[1] - lim[0]) * (i + 1) / parts;
      // The centre's height is tested along with the ends, since its projection is stored as the
      // arc's centre.
      ok = at(t0, &a) && at(t1, &b) && std::fabs(w) <= std::max(10.0 * tol, 1e-6);
      if (!ok) break;
      CHAIN_item_t it = LineItem(a, b);
      it.kind = CHAIN_ARC;
      it.ccw = ccw ? 1 : 0;
      it.end[2] = centre.u;
      it.end[3] = centre.v;
      out->push_back({it});
    }
  } else if (ok) {
    // A polyline whose every span stays within the tolerance of the curve:
    // spans halved until their midpoints do.
    struct Span {
      double t0, t1;
      UV a, b;
      int depth;
    };
    // Starting from eight spans keeps an S-shaped curve, whose middle may lie on its chord, from
    // passing as a single line. The depth limit ends the halving at 65536 pieces per starting
    // span.
    constexpr int kStart = 8, kDepth = 16;
    std::vector<Span> todo;
    UV prev;
    ok = at(lim[0], &prev);
    for (int i = 1; ok && i <= kStart; ++i) {
      const double t = lim[0] + (lim[1] - lim[0]) * i / kStart;
      UV p;
      ok = at(t, &p);
      todo.push_back({lim[0] + (lim[1] - lim[0]) * (i - 1) / kStart, t, prev, p, 0});
      prev = p;
    }
    // The list is used as a stack from its back, so it is reversed to bring the first span out
    // first.
    std::reverse(todo.begin(), todo.end());
    while (ok && !todo.empty()) {
      const Span s = todo.back();
      todo.pop_back();
      const double tm = 0.5 * (s.t0 + s.t1);
      UV m;
      ok = at(tm, &m);
      if (!ok) break;
      const UV mid{0.5 * (s.a.u + s.b.u), 0.5 * (s.a.v + s.b.v)};
      // For a chord from (0, 0) to (2, 0) and a curve point (1, 0.05), the gap of 0.05 exceeds a
      // tolerance of 0.01 and the span is halved.
      if (Gap(m, mid) > tol && s.depth < kDepth) {
        // The later half goes in first, so the earlier half is taken next and pieces come out in
        // curve order.
        todo.push_back({tm, s.t1, m, s.b, s.depth + 1});
        todo.push_back({s.t0, tm, s.a, m, s.depth + 1});
      } else if (Gap(s.a, s.b) > 0.0) {
        out->push_back({LineItem(s.a, s.b)});
      }
    }
  }
  evcrvf(c);
  // The emptiness test means something only if the caller passes an empty vector. A curve that
  // shrinks to a point in the plane counts as a failure.
  return ok && !out->empty();
}

// Pieces A to B, B to C become C to B, B to A. An arc run backwards turns the other way, while its
// centre in end[2] and end[3] stays.
void Reverse(std::vector<Piece>* pieces) {
  std::reverse(pieces->begin(), pieces->end());
  for (Piece& p : *pieces) {
    std::swap(p.item.start[0], p.item.end[0]);
    std::swap(p.item.start[1], p.item.end[1]);
    if (p.item.kind == CHAIN_ARC) p.item.ccw = p.item.ccw ? 0 : 1;
  }
}

}  // namespace bnd

extern "C" {

BND_boundary_t* BND_create(CMEM_pool_s* pool, int, int, void*) {
  if (!pool) return nullptr;
  auto* b = new BND_boundary_t;
  b->state = new BND_state_s;
  // Points into the state, so it is valid only as long as the state lives.
  b->data = &b->state->data;
  b->data->side = 0;
  return b;
}

int BND_add_item(BND_boundary_t* boundary, tag_t curve, void*, void*, void*, void*) {
  if (!boundary || !boundary->state) return BND_ERR_bad_input;
  if (!curve) return BND_ERR_not_a_curve;
  // Tags are kept in the order added, repeats included; the curve itself is first read in
  // BND_sample.
  boundary->state->curves.push_back(curve);
  boundary->state->complete = false;
  return 0;
}

int BND_complete_adding_items(BND_boundary_t* boundary, const int* type, const int* plane_type,
                              const double csys[12]) {
  if (!boundary || !boundary->state || !type || !plane_type || !csys) return BND_ERR_bad_input;
  if (*type != 1 || *plane_type != 0 || boundary->state->curves.empty()) return BND_ERR_bad_input;
  // The rows must be an orthonormal frame.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(bnd::Dot3(csys + 3 + 3 * i, csys + 3 + 3 * j) - (i == j ? 1.0 : 0.0)) > 1e-9)
        return BND_ERR_bad_input;
  std::copy(csys, csys + 12, boundary->state->csys);
  boundary->state->complete = true;
  return 0;
}

int BND__set_trim_tolerances(BND_boundary_t* boundary, double inner, double outer) {
  // Written as a negated comparison so that NaN is refused too.
  if (!boundary || !boundary->state || !(inner > 0.0) || !(outer > 0.0)) return BND_ERR_bad_input;
  boundary->state->tolerance = std::min(inner, outer);
  return 0;
}

int BND_sample(BND_boundary_t* boundary, const double normal[3], int side, int, int closed, void*, void*, void*,
               void*, RING_s* ring) {
  // Each refusal comes before the first write to the ring, so an answer of 0 leaves it untouched.
  if (!boundary || !boundary->state || !normal || !ring || RING_ask_count(ring) != 0) return 0;
  BND_state_s& s = *boundary->state;
  if (!s.complete || (side != 1 && side != 3)) return 0;
  // A side of 0 in the data accepts either request; otherwise 2 goes with side 1 and 1 with side
  // 3.
  if (s.data.side != 0 && s.data.side != (side == 1 ? 2 : 1)) return 0;
  // An opposite normal would swap left and right, so only the plane's own unit normal passes.
  if (bnd::Dot3(normal, s.csys + 9) < 1.0 - 1e-9) return 0;
  const double tol = s.tolerance > 0.0 ? s.tolerance : 0.01;
  std::vector<std::vector<bnd::Piece>> curves;
  for (tag_t c : s.curves) {
    std::vector<bnd::Piece> pieces;
    if (!bnd::Sample(s.csys, tol, c, &pieces)) return 0;
    curves.push_back(std::move(pieces));
  }
  // Chain order: the first curve towards the second, each next from the
  // end of the one before.
  if (curves.size() > 1) {
    const bnd::UV s1 = curves[1].front().Start(), e1 = curves[1].back().End();
    const bnd::UV e0 = curves[0].back().End(), s0 = curves[0].front().Start();
    // With curve 0 from (0, 0) to (5, 0) and curve 1 from (0, 0) to (0, 5), the start of curve 0
    // is the nearer end, so it is reversed to run into curve 1.
    if (std::min(bnd::Gap(s0, s1), bnd::Gap(s0, e1)) < std::min(bnd::Gap(e0, s1), bnd::Gap(e0, e1)))
      bnd::Reverse(&curves[0]);
  }
  for (size_t i = 1; i < curves.size(); ++i) {
    const bnd::UV end = curves[i - 1].back().End();
    if (bnd::Gap(curves[i].back().End(), end) < bnd::Gap(curves[i].front().Start(), end)) bnd::Reverse(&curves[i]);
  }
  std::vector<CHAIN_item_t> items;
  for (const auto& pieces : curves)
    for (const bnd::Piece& p : pieces) items.push_back(p.item);
  // There is at least one item: completion requires a curve, and Sample succeeds only with a
  // piece.
  const bnd::UV first{items.front().start[0], items.front().start[1]};
  const bnd::UV last{items.back().end[0], items.back().end[1]};
  // A closed boundary whose ends are further apart than the tolerance gets a straight closing
  // segment.
  if (closed && bnd::Gap(first, last) > tol) items.push_back(bnd::LineItem(last, first));
  // The ring holds the chain's points: the first, then each segment's end.
  ring->item_bytes = static_cast<int>(sizeof(CHAIN_point_t));
  // Kind stays 0, which marks the chain's first point.
  CHAIN_point_t first_point{};
  first_point.closed = closed ? 1 : 0;
  first_point.uv[0] = items.front().start[0];
  first_point.uv[1] = items.front().start[1];
  RING_append_node(ring, &first_point);
  // Only ends are stored, so each segment starts at the point before it.
  for (const CHAIN_item_t& it : items) {
    CHAIN_point_t pt{};
    pt.kind = it.kind;
    pt.ccw = it.ccw;
    pt.closed = closed ? 1 : 0;
    pt.uv[0] = it.end[0];
    pt.uv[1] = it.end[1];
    pt.centre[0] = it.end[2];
    pt.centre[1] = it.end[3];
    RING_append_node(ring, &pt);
  }
  return 1;
}

void BND_delete(BND_boundary_t** boundary, void*, void*, void*) {
  if (!boundary || !*boundary) return;
  // The state goes first because it is reached through the boundary; clearing the caller's pointer
  // makes a second call do nothing.
  delete (*boundary)->state;
  delete *boundary;
  *boundary = nullptr;
}

}  // extern "C"
