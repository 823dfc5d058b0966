// Covers of a smooth stretch of a planar sample: a circle through its
// points, and convex bi-arcs over slot ranges and over the pieces of gulfs.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_gulf_pieces.h"
#include "arc_splines/arc_spline_part_fits.h"
#include "arc_splines/arc_spline_trim_domain.h"
#include "arc_splines/arc_spline_internal.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/arcseg.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "reckon/curve.h"
#include "foundry/holders.h"

using namespace arcspl;

namespace {

constexpr const char* kTrimUnit = "arc_spline_curve_approx_with_circles";

#define TRIM_INTERNAL(text) ERROR_internal(kTrimUnit, __LINE__, "%s", text)

const double* trim_point(const curvsamp_s* s, int i) { return Vorn::Math::xyz(s->points[i]); }

// Unit xy tangent of a slot ((1, 0) when it has no extent).
void trim_tangent(const curvsamp_s* s, int i, double t[2]) {
  if (VEC2_unitize(Vorn::Math::xyz(s->d1[i]), 1e-10, nullptr, t) != 0) t[0] = 1, t[1] = 0;
}

ARC_SPLINE_1_seg_2d_s* trim_straight(const curvsamp_s* s, int a, int b) {
  double t[2];
  trim_tangent(s, a, t);
  Seg seg;
  ARC_SPLINE_allo_1_seg_2d(seg.slot());
  ARC_SPLINE_cre_strt_seg_2d(trim_point(s, a), trim_point(s, b), t, seg.get());
  return seg.release();
}

// The arc from a through m to b; false for collinear points.
bool trim_circle_thru_3_points(const double* a, const double* m, const double* b, Seg* out) {
  const double ax = m[0] - a[0], ay = m[1] - a[1], bx = b[0] - a[0], by = b[1] - a[1];
  const double d = 2 * (ax * by - ay * bx);
  const double scale = std::max(ax * ax + ay * ay, bx * bx + by * by);
  if (std::fabs(d) <= 1e-12 * scale) return false;
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
  const double cx = (by * a2 - ay * b2) / d, cy = (ax * b2 - bx * a2) / d;  // centre less a
  const int orientation = d > 0 ? 1 : -1;
  // Tangent at a: the radius from the centre turned towards the motion.
  double t[2] = {orientation * cy, -orientation * cx};
  if (VEC2_unitize(t, 1e-12, nullptr, t) != 0) return false;
  Seg seg;
  ARC_SPLINE_allo_1_seg_2d(seg.slot());
  double radius = 0.0;
  if (chord_end_arc(a, t, b, orientation, &radius, seg.get()) != 0) return false;
  out->reset(seg.release());
  return true;
}

// End data of a stretch: point, unit tangent and parameter.
struct TrimEnd {
  double p[2], t[2], u;
};

TrimEnd trim_end_of_slot(const curvsamp_s* s, int i) {
  TrimEnd e{{trim_point(s, i)[0], trim_point(s, i)[1]}, {0, 0}, s->parms[i]};
  trim_tangent(s, i, e.t);
  return e;
}

// The bi-arc fit between two end data; null when the fit is rejected.
ARC_SPLINE_seg_chain_2d_s* trim_bi_arc_once(curvsamp_s* s, const TrimEnd& a, const TrimEnd& b, const double* tols,
                                            const double* shape) {
  Chain2d c;
  int convex = -1, flag = 0;
  ARC_SPLINE_fit_convex_bi_arc_to_curve_part_2d(s, a.p, a.t, a.u, b.p, b.t, b.u, tols, shape, c.slot(), &convex,
                                                &flag);
  if (flag) c.reset();
  return c.release();
}

// Appends the piece's chain to the chain so far.
void trim_append(Chain2d* chain, ARC_SPLINE_seg_chain_2d_s* piece) {
  Chain2d p(piece);
  if (!chain->get()) {
    chain->reset(p.release());
    return;
  }
  ARC_SPLINE_seg_chain_2d_s* a = chain->release();
  ARC_SPLINE_seg_chain_2d_s* b = p.release();
  ARC_SPLINE_seg_chain_2d_s* merged = nullptr;
  int st = 0;
  ARC_SPLINE_merge_seg_chain_2d(&a, &b, 0, &merged, &st);
  if (st) {
    ARC_SPLINE_free_seg_chain_2d(&a);
    ARC_SPLINE_free_seg_chain_2d(&b);
    ARC_SPLINE_free_seg_chain_2d(&merged);
    TRIM_INTERNAL("The call to ARC_SPLINE_merge_seg_chain_2d failed.");
  }
  chain->reset(merged);
}

// Largest distance from the slots strictly inside (a, b), from the ends and
// from the curve halfway between neighbouring points, to the chain.
double trim_piece_deviation(const curvsamp_s* s, const TrimEnd& a, int ia, const TrimEnd& b, int ib,
                            const ARC_SPLINE_seg_chain_2d_s* c) {
  double worst = 0.0;
  auto at = [&](const double p[2]) {
    double foot[2], g = 0, lp = 0;
    int seg = 0, where = 0, st = 0;
    worst = std::max(worst, ARC_SPLINE_ask_dist_pt_to_seg_chain_2d(c, p, nullptr, foot, &seg, &g, &lp, &where, &st));
  };
  OZ_CURVE_struct_s* curve = s->geom ? s->geom->curve : nullptr;
  std::vector<double> parms{a.u};
  at(a.p);
  for (int i = ia + 1; i < ib; ++i) {
    at(trim_point(s, i));
    parms.push_back(s->parms[i]);
  }
  at(b.p);
  parms.push_back(b.u);
  if (curve)
    for (size_t k = 1; k < parms.size(); ++k) {
      double p[3];
      evcrve(curve, 0, (parms[k - 1] + parms[k]) / 2, p);
      at(p);
    }
  return worst;
}

// Sine of the largest turn between two tangents that still counts as a
// smooth join.
constexpr double kTrimSmoothSine = 1e-7;

bool trim_same_tangent(const double a[2], const double b[2]) {
  return std::fabs(a[0] * b[1] - a[1] * b[0]) <= kTrimSmoothSine && a[0] * b[0] + a[1] * b[1] > 0;
}

// The chain runs from a's point and tangent to b's, its segments meeting
// within the match tolerance and tangent-continuous, so that covers of
// neighbouring stretches join smoothly.
bool trim_piece_closes(const TrimEnd& a, const TrimEnd& b, const ARC_SPLINE_seg_chain_2d_s* c) {
  const double tol = match_tol();
  double end[2] = {a.p[0], a.p[1]}, end_tangent[2] = {a.t[0], a.t[1]};
  for (int k = 0; k < c->slot_count; ++k) {
    if (!c->segs[k]) continue;
    double p[2], t[2], q[2], u[2];
    if (ARC_SPLINE_ask_end_pts_of_1_seg_2d(c->segs[k], p, t, q, u) != 0) return false;
    if (std::hypot(p[0] - end[0], p[1] - end[1]) > tol || !trim_same_tangent(end_tangent, t)) return false;
    end[0] = q[0], end[1] = q[1], end_tangent[0] = u[0], end_tangent[1] = u[1];
  }
  return std::hypot(end[0] - b.p[0], end[1] - b.p[1]) <= tol && trim_same_tangent(end_tangent, b.t);
}

// The bi-arc of equal tangent lengths from a's point and tangent to b's:
// two arcs (or straights) meeting tangentially, for end data that the fits
// only cover with a turn at an end.
ARC_SPLINE_seg_chain_2d_s* trim_plain_bi_arc(const TrimEnd& a, const TrimEnd& b) {
  const double v[2] = {b.p[0] - a.p[0], b.p[1] - a.p[1]}, t[2] = {a.t[0] + b.t[0], a.t[1] + b.t[1]};
  const double vt = v[0] * t[0] + v[1] * t[1], vv = v[0] * v[0] + v[1] * v[1];
  const double c = a.t[0] * b.t[0] + a.t[1] * b.t[1];
  // |v - d t| = 2 d: (t.t - 4) d^2 - 2 (v.t) d + v.v = 0, one root positive.
  double d = 0;
  if (1 - c < 1e-12) d = vt > 1e-12 ? vv / (2 * vt) : 0;
  else d = (vt - std::sqrt(vt * vt + 2 * (1 - c) * vv)) / (2 * (c - 1));
  if (!(d > 0)) TRIM_INTERNAL("There was no convex bi_arc fit as expected.");
  const double q0[2] = {a.p[0] + d * a.t[0], a.p[1] + d * a.t[1]}, q1[2] = {b.p[0] - d * b.t[0], b.p[1] - d * b.t[1]};
  const double join[2] = {(q0[0] + q1[0]) / 2, (q0[1] + q1[1]) / 2};
  Seg first, second;
  ARC_SPLINE_allo_1_seg_2d(first.slot());
  ARC_SPLINE_allo_1_seg_2d(second.slot());
  double radius = 0, p[2], ta[2], q[2], tm[2];
  if (chord_end_arc(a.p, a.t, join, 1, &radius, first.get()) != 0 ||
      ARC_SPLINE_ask_end_pts_of_1_seg_2d(first.get(), p, ta, q, tm) != 0 ||
      chord_end_arc(join, tm, b.p, 1, &radius, second.get()) != 0)
    TRIM_INTERNAL("There was no convex bi_arc fit as expected.");
  Chain2d c2;
  ARC_SPLINE_allo_seg_chain_2d(2, c2.slot());
  for (Seg* g : {&first, &second}) {
    ARC_SPLINE_1_seg_2d_s* piece = g->release();
    int st = 0;
    ARC_SPLINE_insert_in_seg_chain_2d(c2.get(), &piece, 2, &st);
    ARC_SPLINE_free_1_seg_2d(&piece);
    if (st) TRIM_INTERNAL("The called function ARC_SPLINE_insert_in_seg_chain_2d failed.");
  }
  return c2.release();
}

// The convex bi-arc fit between a (slot ia) and b (slot ib); a fit that
// strays farther than the fit tolerance from its stretch, or does not run
// smoothly from the stretch's start data to its end data, is replaced by
// the fits of its two halves. Between neighbouring slots a fit that does
// not run smoothly gives way to the plain bi-arc of the end data.
ARC_SPLINE_seg_chain_2d_s* trim_bi_arc(curvsamp_s* s, const TrimEnd& a, int ia, const TrimEnd& b, int ib,
                                       const double* tols, const double* shape) {
  // A fit that fails or is rejected is split as well (a failure is
  // reported).
  Chain2d c;
  VORN_REPORT_AND_CONTINUE({ c.reset(trim_bi_arc_once(s, a, b, tols, shape)); });
  const bool closes = c.get() && trim_piece_closes(a, b, c.get());
  if (ib - ia < 2) {
    if (!closes) c.reset(trim_plain_bi_arc(a, b));
    return c.release();
  }
  if (closes && trim_piece_deviation(s, a, ia, b, ib, c.get()) <= shape[3]) return c.release();
  const int im = (ia + ib) / 2;
  const TrimEnd m = trim_end_of_slot(s, im);
  // Halves that cannot be fitted leave the whole fit (the failure is reported).
  Chain2d halves;
  if (VORN_REPORT_AND_CONTINUE({
        halves.reset(trim_bi_arc(s, a, ia, m, im, tols, shape));
        trim_append(&halves, trim_bi_arc(s, m, im, b, ib, tols, shape));
      })) {
    if (!c.get()) TRIM_INTERNAL("There was no convex bi_arc fit as expected.");
    return c.release();
  }
  return halves.release();
}

ARC_SPLINE_seg_chain_2d_s* trim_bi_arc(curvsamp_s* s, int a, int b, const double* tols, const double* shape) {
  return trim_bi_arc(s, trim_end_of_slot(s, a), a, trim_end_of_slot(s, b), b, tols, shape);
}

void trim_global_parms(ARC_SPLINE_seg_chain_2d_s* chain) {
  int st = 0;
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(chain, &st);
  if (st) TRIM_INTERNAL("The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
}

// The stair slots of the curvature over the range, at least its two ends.
std::vector<int> trim_stairs(curvsamp_s* s, int a, int b, double min_radius, double radius_tol) {
  const int range[2] = {a, b};
  int count = 0;
  Vorn::PoolArray<int> stairs;
  ARC_SPLINE_fit_staircase_to_curvature(s, range, min_radius, radius_tol, &count, stairs.out());
  return std::vector<int>(stairs.get(), stairs.get() + count);
}

}  // namespace

extern "C" {

void ARC_SPLINE_fit_circle_to_trim_domain_2d(curvsamp_s* sample, const int range[2], const double* tols,
                                             double min_radius, int* fit_flag, ARC_SPLINE_seg_chain_2d_s** chain,
                                             double deviations[3], int* status) {
  *fit_flag = 0;
  *chain = nullptr;
  *status = -1;
  deviations[0] = deviations[1] = deviations[2] = 0.0;
  const int a = range[0], b = range[1], n = b - a + 1;
  if (n < 2) TRIM_INTERNAL("The trimmed part has less than two points.");
  if (!sample) TRIM_INTERNAL("The discrete curve is missing.");
  if (!sample->d1) TRIM_INTERNAL("The discrete curve contains no derivatives as expected.");
  if (a < sample->first || b > sample->last) TRIM_INTERNAL("The trimmed part has less than two points.");
  (void)tols;
  Seg seg;
  if (n == 2) {
    seg.reset(trim_straight(sample, a, a + 1));
  } else if (n == 3) {
    if (!trim_circle_thru_3_points(trim_point(sample, a), trim_point(sample, a + 1), trim_point(sample, b), &seg))
      seg.reset(trim_straight(sample, a, b));
  } else {
    std::vector<double> pts;
    pts.reserve(static_cast<size_t>(3 * n));
    for (int i = a; i <= b; ++i)
      for (int k = 0; k < 3; ++k) pts.push_back(trim_point(sample, i)[k]);
    double centre[3] = {0, 0, 0}, radius = 0.0;
    int st = 1;
    LSFIT_circle_to_points_3d(pts.data(), n, centre, &radius, &st, deviations);
    bool made = false;
    if (st == 0) {
      // The first, a middle and the last point put onto the circle.
      double q[3][3];
      const int slots[3] = {a, (a + b) / 2 + 1, b};
      for (int k = 0; k < 3; ++k) {
        double u[3];
        Vorn::Math::difference(trim_point(sample, slots[k]), centre, u);
        const double l = std::sqrt(Vorn::Math::dot(u, u));
        for (int j = 0; j < 3; ++j) q[k][j] = l > 0 ? centre[j] + radius * u[j] / l : centre[j];
      }
      made = trim_circle_thru_3_points(q[0], q[1], q[2], &seg);
    }
    if (!made) seg.reset(trim_straight(sample, a, b));
  }
  if (ARC_SPLINE_ask_radius_of_1_seg_2d(seg.get()) < min_radius) {
    *fit_flag = 1;
    *status = 0;
    return;
  }
  Chain2d c;
  ARC_SPLINE_allo_seg_chain_2d(1, c.slot());
  ARC_SPLINE_1_seg_2d_s* p = seg.release();
  int ist = 0;
  ARC_SPLINE_insert_in_seg_chain_2d(c.get(), &p, 2, &ist);
  ARC_SPLINE_free_1_seg_2d(&p);
  if (ist) TRIM_INTERNAL("The called function ARC_SPLINE_insert_in_seg_chain_2d failed.");
  *status = 0;
  *chain = c.release();
}

void ARC_SPLINE_fit_convex_bi_arcs_to_range_2d(curvsamp_s* sample, const int range[2], const double* tols,
                                               const double* shape, ARC_SPLINE_seg_chain_2d_s** chain) {
  *chain = nullptr;
  const std::vector<int> stairs = trim_stairs(sample, range[0], range[1], shape[0], tols[0]);
  Chain2d c;
  if (stairs.size() > 2) {
    for (size_t k = 1; k < stairs.size(); ++k) trim_append(&c, trim_bi_arc(sample, stairs[k - 1], stairs[k], tols, shape));
  } else {
    c.reset(trim_bi_arc(sample, range[0], range[1], tols, shape));
  }
  trim_global_parms(c.get());
  *chain = c.release();
}

void ARC_SPLINE_fit_convex_bi_arcs_to_gulf_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int n_gulfs,
                                              const int* gulfs, int i, const double* tols, const double* shape,
                                              ARC_SPLINE_seg_chain_2d_s** chain) {
  *chain = nullptr;
  if (!gulfs || i < 0 || i >= n_gulfs) TRIM_INTERNAL("The i_gulf is not from the input discrete curve.");
  const int g0 = std::min(gulfs[2 * i], gulfs[2 * i + 1]), g1 = std::max(gulfs[2 * i], gulfs[2 * i + 1]);
  const size_t reserved = static_cast<size_t>(g1 - g0 + 1);
  struct Entry {
    int start, end, type;
  };
  std::vector<Entry> entries;
  {
    int no_piece = 0, count = 0;
    Vorn::PoolArray<int> pieces;
    ARC_SPLINE_split_gulf_into_convex_pieces(curve, sample, n_gulfs, gulfs, i, tols, shape, &no_piece, &count,
                                             pieces.out());
    std::vector<int> list(pieces.get(), pieces.get() + 3 * count);
    pieces.reset();
    for (int k = 0; k < count; ++k) {
      const int a = list[3 * k], b = list[3 * k + 1], type = list[3 * k + 2];
      if (type == 0) {
        const std::vector<int> stairs = trim_stairs(sample, a, b, shape[0], tols[0]);
        for (size_t j = 1; j < stairs.size(); ++j) entries.push_back({stairs[j - 1], stairs[j], 0});
      } else if (type == 1) {
        entries.push_back({a, b, 1});
      } else if (type == 2) {
        entries.assign(1, Entry{g0, g1, 2});
        break;
      } else {
        TRIM_INTERNAL("Unrecognizable value of gulf piece type.");
      }
      if (entries.size() > reserved) TRIM_INTERNAL("Unexpectedly large component counter value.");
    }
  }
  Chain2d c;
  if (entries.size() > 1) {
    for (const Entry& e : entries) trim_append(&c, trim_bi_arc(sample, e.start, e.end, tols, shape));
  } else {
    c.reset(trim_bi_arc(sample, g0, g1, tols, shape));
  }
  trim_global_parms(c.get());
  *chain = c.release();
}

}  // extern "C"
