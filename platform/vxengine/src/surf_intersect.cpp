// Two surfaces met by the surface-surface intersection, each over its box.
// Unbounded lines are clipped to the boxes through their linear (u, v) on
// each surface; other curves keep the stretches whose points lie on both
// bounded surfaces.

#include <ElCLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomInt_IntSS.hxx>
#include <GeomLProp_SLProps.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel.h"
#include "vxengine/vx_surf_intersect.h"

using namespace vx;

namespace surf_intersect {

// VX_SURF_intersect_surf wraps both records as Bounded, and intersect runs OCCT's intersector on
// the trimmed surfaces, then cuts each curve found to the ranges that count. Infinite lines go
// through clip_line and finite curves through inside_stretches; every range left becomes a Piece,
// marked tangent or transverse by kind_of. One curve can give several pieces or none, so the
// number of results may differ from the number of lines found. The entry point then makes a curve
// entity of each piece and fills parallel arrays, where one index describes one piece.
constexpr int kSamples = 64;
// Halvings for each end of a stretch: 40 of them shrink the bracket about 1e12 times, so a sample
// step of 0.1 ends near 1e-13.
constexpr int kBisections = 40;

// Projections and normals use surf together with box; the intersector gets trimmed. In box,
// direction k runs from box[k] to box[k + 2].
struct Bounded {
  Handle(Geom_Surface) surf;   // the record's surface
  Handle(Geom_Surface) trimmed;
  double box[4];               // u low, v low, u high, v high
};

Bounded bounded(const Record& r) {
  Bounded b{r.surf, r.surf, {r.bound[0], r.bound[1], r.bound[2], r.bound[3]}};
  double u1, u2, v1, v2;
  r.surf->Bounds(u1, u2, v1, v2);
  // Trimming is skipped when the surface's natural bounds are finite and already equal the box. A
  // plane has infinite bounds and is therefore trimmed. The trim takes both u values before the v
  // values, hence the box order 0, 2, 1, 3.
  if (Precision::IsInfinite(u1) || Precision::IsInfinite(u2) || Precision::IsInfinite(v1) ||
      Precision::IsInfinite(v2) || std::fabs(u1 - b.box[0]) > 1e-12 || std::fabs(v1 - b.box[1]) > 1e-12 ||
      std::fabs(u2 - b.box[2]) > 1e-12 || std::fabs(v2 - b.box[3]) > 1e-12)
    b.trimmed = new Geom_RectangularTrimmedSurface(r.surf, b.box[0], b.box[2], b.box[1], b.box[3]);
  return b;
}

// Whether the point lies on the surface within its box.
bool on(const Bounded& s, const gp_Pnt& p, double tolerance) {
  GeomAPI_ProjectPointOnSurf pr;
  pr.Init(p, s.surf, s.box[0], s.box[2], s.box[1], s.box[3], Extrema_ExtAlgo_Grad);
  if (pr.NbPoints() > 0 && pr.LowerDistance() <= tolerance) return true;
  // The projection misses points on the box's edges now and then: try them.
  for (int k = 0; k < 4; ++k) {
    // k = 0 and 1 take the low and high v edges, k = 2 and 3 the low and high u edges. Each edge
    // is an iso line, searched over the box range of the other direction.
    const bool along_u = k < 2;
    const double at = along_u ? s.box[k == 0 ? 1 : 3] : s.box[k == 2 ? 0 : 2];
    const Handle(Geom_Curve) iso = along_u ? s.surf->VIso(at) : s.surf->UIso(at);
    if (iso.IsNull()) continue;
    GeomAPI_ProjectPointOnCurve pc(p, iso, along_u ? s.box[0] : s.box[1], along_u ? s.box[2] : s.box[3]);
    if (pc.NbPoints() > 0 && pc.LowerDistance() <= tolerance) return true;
  }
  return false;
}

// (u, v) of the point on the surface, unbounded.
gp_Pnt2d uv_of(const Handle(Geom_Surface)& s, const gp_Pnt& p) {
  // On a periodic surface the result may differ from the caller's box by whole periods, because no
  // box is applied here.
  GeomAPI_ProjectPointOnSurf pr(p, s);
  if (pr.NbPoints() == 0) fail(VX_ERROR_general_failure);
  double u, v;
  pr.LowerDistanceParameters(u, v);
  return gp_Pnt2d(u, v);
}

// Narrows [t0, t1] of the line to the stretch whose (u, v), linear in t on
// this surface, lies in the box (periodic directions left as they are).
bool clip_line(const Handle(Geom_Line)& line, const Bounded& s, double* t0, double* t1) {
  // Two points give the whole linear map: the parameters at t = 0, and their change per unit of t.
  const gp_Pnt2d a = uv_of(s.surf, line->Value(0.0)), b = uv_of(s.surf, line->Value(1.0));
  const double at[2] = {a.X(), a.Y()}, rate[2] = {b.X() - a.X(), b.Y() - a.Y()};
  const bool periodic[2] = {s.surf->IsUPeriodic(), s.surf->IsVPeriodic()};
  for (int k = 0; k < 2; ++k) {
    if (periodic[k]) continue;
    const double lo = s.box[k], hi = s.box[k + 2];
    // The line runs at a constant parameter here, so this direction cannot limit t: the line is
    // inside for every t or for none. Leaving early also avoids dividing by a rate near zero.
    if (std::fabs(rate[k]) < 1e-12) {
      if (at[k] < lo - 1e-9 || at[k] > hi + 1e-9) return false;
      continue;
    }
    // The values of t where the line crosses the two box sides. With box 0 to 10, start 4 and rate
    // -2 they are 2 and -3; the swap orders them, so t is kept to [-3, 2].
    double p = (lo - at[k]) / rate[k], q = (hi - at[k]) / rate[k];
    if (p > q) std::swap(p, q);
    *t0 = std::max(*t0, p);
    *t1 = std::min(*t1, q);
  }
  // False also when the stretch shrinks to a single point, as when a line only touches a corner of
  // the box.
  return *t1 > *t0;
}

// The stretches of [t0, t1] whose points lie on both bounded surfaces.
std::vector<VX_INTERVAL_s> inside_stretches(const Handle(Geom_Curve)& c, double t0, double t1, const Bounded& a,
                                            const Bounded& b, double tolerance) {
  auto in = [&](double t) {
    const gp_Pnt p = c->Value(t);
    return on(a, p, tolerance) && on(b, p, tolerance);
  };
  // Bisects between a parameter that passes and one that does not, in either direction along the
  // curve. It returns the passing side, so the ends of a stretch themselves lie on both surfaces.
  auto edge = [&](double inside, double outside) {
    for (int i = 0; i < kBisections; ++i) {
      const double m = 0.5 * (inside + outside);
      (in(m) ? inside : outside) = m;
    }
    return inside;
  };
  std::vector<VX_INTERVAL_s> runs;
  double step = (t1 - t0) / kSamples, prev = t0;
  bool was = in(t0);
  double start = t0;
  for (int i = 1; i <= kSamples; ++i) {
    // The last sample is t1 itself, so rounding in step * i cannot move it off the end.
    const double t = i == kSamples ? t1 : t0 + step * i;
    const bool is = in(t);
    // With t from 0 to 64 the step is 1. If the curve is inside from 10.3 to 20.6, sample 11 is
    // the first inside and bisection towards 10 gives a start of 10.3; sample 21 is outside, and
    // bisection from 20 gives an end of 20.6.
    if (is && !was) start = edge(t, prev);
    if (!is && was) runs.push_back(VX_INTERVAL_s{start, edge(prev, t)});
    was = is;
    prev = t;
  }
  // A run still open at the last sample has no outside point to bisect against and ends at t1.
  if (was) runs.push_back(VX_INTERVAL_s{start, t1});
  // Drops stretches no longer than 1e-9, such as a lone touching point. The negated test would
  // drop a NaN length as well.
  std::erase_if(runs, [](const VX_INTERVAL_s& r) { return !(r.high - r.low > 1e-9); });
  return runs;
}

// Tangent where the surfaces' normals are parallel at the curve's middle.
int kind_of(const Handle(Geom_Curve)& c, const VX_INTERVAL_s& r, const Bounded& a, const Bounded& b) {
  const gp_Pnt p = c->Value(0.5 * (r.low + r.high));
  const gp_Pnt2d ua = uv_of(a.surf, p), ub = uv_of(b.surf, p);
  GeomLProp_SLProps la(a.surf, ua.X(), ua.Y(), 1, kOccTol), lb(b.surf, ub.X(), ub.Y(), 1, kOccTol);
  // Without a normal on both surfaces, as can happen at a cone's apex, tangency cannot be shown
  // and the piece counts as transverse.
  if (!la.IsNormalDefined() || !lb.IsNormalDefined()) return VX_intersect_transverse_c;
  return la.Normal().IsParallel(lb.Normal(), 1e-6) ? VX_intersect_tangent_c : VX_intersect_transverse_c;
}

// Whether the middle of a's box lies on b with the normals parallel there
// (surfaces that share an area give no lines).
bool shares_area(const Bounded& a, const Bounded& b) {
  const double u = 0.5 * (a.box[0] + a.box[2]), v = 0.5 * (a.box[1] + a.box[3]);
  const gp_Pnt p = a.surf->Value(u, v);
  if (!on(b, p, 1e-6)) return false;
  const gp_Pnt2d ub = uv_of(b.surf, p);
  GeomLProp_SLProps la(a.surf, u, v, 1, kOccTol), lb(b.surf, ub.X(), ub.Y(), 1, kOccTol);
  return la.IsNormalDefined() && lb.IsNormalDefined() && la.Normal().IsParallel(lb.Normal(), 1e-6);
}

// A stretch of one intersection curve. Pieces cut from the same curve share its handle, and range
// tells them apart.
struct Piece {
  Handle(Geom_Curve) curve;
  VX_INTERVAL_s range;
  int kind;
  double tolerance;
};

// The ends are measured separately because the projection gives only feet of perpendiculars, and
// the nearest point of a bounded stretch may be an end.
double distance_to(const Piece& piece, const gp_Pnt& p) {
  double best = std::min(p.Distance(piece.curve->Value(piece.range.low)),
                         p.Distance(piece.curve->Value(piece.range.high)));
  GeomAPI_ProjectPointOnCurve pc(p, piece.curve, piece.range.low, piece.range.high);
  if (pc.NbPoints() > 0) best = std::min(best, pc.LowerDistance());
  return best;
}

std::vector<Piece> intersect(const Bounded& a, const Bounded& b) {
  GeomInt_IntSS inter;
  try {
    // The flags ask for approximated 3D curves and for no parameter curves on either surface.
    inter.Perform(a.trimmed, b.trimmed, kOccTol, true, false, false);
  } catch (const Standard_Failure&) {
    fail(VX_ERROR_general_failure);
  }
  if (!inter.IsDone()) fail(VX_ERROR_general_failure);
  // No lines can mean that the surfaces are apart or that they coincide. Surfaces apart give an
  // empty result, coincident ones an error. Both orders are tried because the middle of a large
  // patch need not lie on a small patch within it.
  if (inter.NbLines() == 0 && (shares_area(a, b) || shares_area(b, a))) fail(VX_ERROR_general_failure);
  const double reached = std::max(inter.TolReached3d(), kOccTol);
  // Points of an approximated curve may stand off the surfaces by the tolerance reached, so the
  // test on the surfaces is ten times wider: 5e-6 reached gives 5e-5, and 1e-6 is the least used.
  const double on_tolerance = std::max(10.0 * reached, 1e-6);
  std::vector<Piece> pieces;
  for (int i = 1; i <= inter.NbLines(); ++i) {
    const Handle(Geom_Curve) c = inter.Line(i);
    if (c.IsNull()) continue;
    double t0 = c->FirstParameter(), t1 = c->LastParameter();
    std::vector<VX_INTERVAL_s> runs;
    if (Precision::IsInfinite(t0) || Precision::IsInfinite(t1)) {
      const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(c);
      if (line.IsNull()) fail(VX_ERROR_general_failure);
      // Clamping first keeps the range finite even when clip_line finds nothing to limit t, as
      // along a periodic direction.
      t0 = std::max(t0, -4.0 * kSizeBox);
      t1 = std::min(t1, 4.0 * kSizeBox);
      if (clip_line(line, a, &t0, &t1) && clip_line(line, b, &t0, &t1)) runs.push_back(VX_INTERVAL_s{t0, t1});
    } else {
      runs = inside_stretches(c, t0, t1, a, b, on_tolerance);
    }
    for (const VX_INTERVAL_s& r : runs) pieces.push_back(Piece{c, r, kind_of(c, r, a, b), reached});
  }
  return pieces;
}

}  // namespace surf_intersect

// The count is required, and each of the four arrays may be null if not wanted. The count is set
// last, so it stays 0 when an earlier step fails.
extern "C" int VX_SURF_intersect_surf(int surf_a, int surf_b, const VX_SURF_intersect_surf_o_s* options,
                                      int* n_curves, int** curves, VX_INTERVAL_s** intervals, int** kinds,
                                      double** tolerances) {
  VX_WRITE({
    using namespace surf_intersect;
    need(n_curves);
    *n_curves = 0;
    if (curves) *curves = nullptr;
    if (intervals) *intervals = nullptr;
    if (kinds) *kinds = nullptr;
    if (tolerances) *tolerances = nullptr;
    if (options && options->o_t_version != 1) fail(VX_ERROR_bad_value);
    const Record& ra = get(surf_a, Kind::Surface);
    const Record& rb = get(surf_b, Kind::Surface);
    if (ra.surf.IsNull() || rb.surf.IsNull()) fail(VX_ERROR_wrong_class);
    std::vector<Piece> pieces = intersect(bounded(ra), bounded(rb));
    if (options && options->have_start && pieces.size() > 1) {
      const gp_Pnt p(options->start.x, options->start.y, options->start.z);
      auto nearest = std::min_element(pieces.begin(), pieces.end(), [&](const Piece& x, const Piece& y) {
        return distance_to(x, p) < distance_to(y, p);
      });
      // Moves the nearest piece to the front and keeps the others in order: with the third of four
      // nearest, 0 1 2 3 becomes 2 0 1 3.
      std::rotate(pieces.begin(), nearest, nearest + 1);
    }
    std::vector<int> made;
    std::vector<VX_INTERVAL_s> ranges;
    std::vector<int> found_kinds;
    std::vector<double> reached;
    for (const Piece& piece : pieces) {
      // Each entity gets its own copy, since several pieces may hold the same curve. The piece's
      // range goes into the record's bounds and the curve itself is not trimmed.
      const int tag = make_curve(Handle(Geom_Curve)::DownCast(piece.curve->Copy()));
      Record cr = get(tag);
      cr.bound[0] = piece.range.low;
      cr.bound[1] = piece.range.high;
      update(tag, cr);
      made.push_back(tag);
      ranges.push_back(piece.range);
      found_kinds.push_back(piece.kind);
      reached.push_back(piece.tolerance);
    }
    if (curves) *curves = copy_array(made);
    if (intervals) *intervals = copy_array(ranges);
    if (kinds) *kinds = copy_array(found_kinds);
    if (tolerances) *tolerances = copy_array(reached);
    *n_curves = static_cast<int>(made.size());
  });
}
